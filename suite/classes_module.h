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
void loadClassesOnFirstNeed(const char* program, bool hasScreen);

}  // namespace suite
