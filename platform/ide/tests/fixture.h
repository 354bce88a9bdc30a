// A small project written into a private temporary folder for each test:
// a module with properties, events, continued declarations and comments
// above procedures, a class, and a form with a frame holding two controls
// and a binary companion file.
#pragma once

#include <string>

#include "ide/model.h"
#include "testsupport/temp_dir.h"

namespace idetest {

using testsupport::TempDir;

// Lines joined with CR LF after each.
std::string crlf(std::initializer_list<const char*> lines);

extern const char* const kModuleText;  // Module1.bas
extern const char* const kClassText;   // Class1.cls
extern const char* const kFormText;    // Form1.frm
extern const char* const kForm2Text;   // Form2.frm
std::string frxBytes();                // Form1.frx

// Writes the project (Project1.vbp and its files) and loads it.
struct FixtureProject {
    TempDir dir;
    std::shared_ptr<ide::VBE> vbe = ide::VBE::create();
    std::shared_ptr<ide::VBProject> project;
    FixtureProject();
    std::shared_ptr<ide::VBComponent> component(const std::string& name) const {
        return project->VBComponents()->Item(automation::Variant(name));
    }
};

}  // namespace idetest
