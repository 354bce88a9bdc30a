// Whether the environment names a screen, decided without Qt: the macro
// runner asks before it loads any of it.
#pragma once

namespace suite {

// Whether the environment names a display a user sees (X11, Wayland, or a Qt
// platform chosen explicitly that is not the offscreen or minimal one);
// without one a program runs its Qt parts offscreen.
bool environmentHasScreen();

}  // namespace suite
