// Whether the environment names a screen. Without Qt: the macro runner
// decides it before it loads any of Qt.
#include <cstdlib>
#include <string_view>

#include "suite/screen.h"

namespace suite {

bool environmentHasScreen() {
    // Drawing off screen, or on no screen at all, shows nobody a dialog.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM")) {
        const std::string_view name(platform);
        return !name.starts_with("offscreen") && !name.starts_with("minimal");
    }
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace suite
