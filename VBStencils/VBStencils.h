// The template library "VBStencils": code, control and property templates
// kept as files in the library's folder, for macros. After
// registerStencilsClasses() a macro creates "VBStencils.CCodeTemplates",
// "VBStencils.CCodeTemplate", "VBStencils.CControlTemplates",
// "VBStencils.CControlTemplate", "VBStencils.CPropertyTemplates" and
// "VBStencils.CPropertyTemplate".
#pragma once

#include <string>
#include <vector>

void registerStencilsClasses();
// The ProgIDs registerStencilsClasses() makes creatable.
std::vector<std::string> stencilsProgIds();
