#include "suite/suite.h"

#include "addin/host/vbhconnect/Connect.h"
#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "addin/formatter/dialog/frm_code_format_props.h"
#include "addin/formatter/ks_code_lines.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "addin/macro/macro_classes.h"
#include "macroserver/mervale.h"
#include "Parser/Browser/parser.h"
#include "UseTrace/register_usetrace.h"
#include "VBStencils/VBStencils.h"

namespace suite {

void registerSuiteClasses() {
    ksformatter::registerFormatterClasses();    // ksCodeLines, ksCodeLine
    ksVBParse::registerParserClasses();         // ksVBParse.ksParser
    registerMacroClasses();                     // ksAwk, ksSpeller
    registerMacroHelpClasses();                 // ksMacroHelp, ksMacroEditor
    registerConnectClasses();                   // Connect, dobMain, dobStatus, dobMessage, dobAbout, ksProgressBar
    macroserver::registerMacroServerClasses();  // Mervale.Application
    registerUseTraceClasses();                  // UseTrace.Connect
    registerStencilsClasses();                  // VBStencils.CCodeTemplates and the other template classes
}

void setUpMacroHost(bool hasScreen) {
    registerSuiteClasses();
    // Nobody could answer a dialog without a screen: questions go to
    // standard error and take their default answers.
    dialogs::setDialogService(hasScreen ? nullptr : dialogs::consoleDialogService());
    if (hasScreen) {
        ksformatter::setUpFormatter();
    } else {
        ksformatter::ksCodeLines::setDialogLauncher([](ksformatter::ksCodeLines&) {
            automation::raise(5, "ksCodeLines", "The formatter's dialog needs a display, and there is none");
        });
    }
}

}  // namespace suite
