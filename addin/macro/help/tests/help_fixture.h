// A small IDE for the macro helper's tests: a project with a module of
// declarations (one continued over two lines) and property procedures, a
// class and a form with controls, a second project that also has a module
// "Tools", the settings store and the Windows folder in a private temporary
// folder, and a helper that holds the IDE with a recording prompter.
#pragma once

#include <memory>
#include <string>

#include "ide/model.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "vbprofile/tests/profile_env.h"
#include "ide/tests/fixture.h"

namespace helptest {

// Line numbers of the module "Tools" as the code window counts them.
inline constexpr int kCounterLine = 4;  // "Public Counter As Long": the third statement
inline constexpr int kLimitLine = 5;
inline constexpr int kSizeGetLine = 7;
inline constexpr int kModeLetLine = 15;
inline constexpr int kTargetSetLine = 18;
inline constexpr int kRunBodyLine = 22;
// Where each procedure's range starts: the blank line above it counts.
inline constexpr int kSizeStart = 6;
inline constexpr int kModeGetStart = 10;
inline constexpr int kModeLetStart = 14;
inline constexpr int kTargetStart = 17;
inline constexpr int kRunStart = 20;

struct HelpFixture {
    ProfileEnvironment env;
    idetest::TempDir dir;
    ide::VBEPtr vbe = ide::VBE::create();
    std::shared_ptr<ide::RecordingPrompter> prompter = std::make_shared<ide::RecordingPrompter>();
    ide::ProjectPtr project;  // Project1: Tools, Widget, Main
    ide::ProjectPtr other;    // Project2: Tools
    ksMacroHelpPtr help = std::make_shared<ksMacroHelp>();

    HelpFixture();
    ide::ComponentPtr component(const std::string& name) const;
    // Opens the component's code window, makes it the active pane and puts
    // the caret at the start of the line.
    ide::CodePanePtr showCode(const ide::ComponentPtr& component, int line = 1);
    std::shared_ptr<ide::Member> member(const std::string& component, const std::string& name) const;
};

// A call by name, as a macro or the where-used browser makes it.
inline automation::Variant byName(ksMacroHelp& help, const char* member, automation::Args args = {},
                                  automation::CallKind kind = automation::CallKind::Method) {
    return help.invoke(member, kind, args);
}

}  // namespace helptest
