// The suite as its programs put it together. Every program that runs
// macros (halvornex-ide, halvornex-macro, mervale) calls setUpMacroHost()
// once its QApplication stands, so a macro can create every class of the
// suite by ProgID and reach the formatter's dialog, whichever program runs
// it.
#pragma once

namespace suite {

// Registers every creatable class of the suite with the class registry
// (CreateObject). A library that adds creatable classes adds its call here.
void registerSuiteClasses();

// registerSuiteClasses() and the formatter's dialog behind ShowFormatDialog.
// Without a screen to show it on (hasScreen false), ShowFormatDialog raises
// a run-time error that says so instead of waiting on a dialog nobody sees,
// and every other question goes to standard error through the console
// dialog service.
void setUpMacroHost(bool hasScreen = true);

}  // namespace suite
