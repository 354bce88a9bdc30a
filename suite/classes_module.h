// The suite's classes as a library a program loads the first time a macro
// needs one (halvornex-macro, which otherwise needs none of Qt). The library
// lies beside the program; its entry point makes the application object
// when there is none (off screen without a screen) and sets up the macro
// host (setUpMacroHost), registering every class with the program's own
// class registry.
#pragma once

namespace suite {

inline constexpr char kClassesModule[] = "libhalvornex_classes.so";
inline constexpr char kClassesModuleEntry[] = "halvornex_set_up_classes";
// The entry point: the program's name for the application object, and
// whether there is a screen (environmentHasScreen()).
using SetUpClasses = void (*)(const char* program, bool hasScreen);

// Makes the registry load the library on its first look-up of a class it
// does not have. A library that cannot be loaded makes that look-up raise
// 429 with a description naming the library and the loader's reason.
// It is looked for in the program's folder only: where that folder cannot
// be found, the look-up raises 429 saying so.
void loadClassesOnFirstNeed(const char* program, bool hasScreen);

// Works out the program's folder (vbfs/program_folder.h) now, first thing in
// main, while the program's file is surely there; the answer is kept for
// the run, so that a program upgraded while it runs still knows its folder.
void keepProgramFolder();

}  // namespace suite
