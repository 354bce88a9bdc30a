/*
 * Holds the program-wide transfer and the drag permission in function-local statics, created on
 * first use.
 */
#include "ToolSetManager/mTSM.h"

#include "ToolSetManager/frmToolSet.h"

namespace mTSM {
namespace {
std::function<void()>& starter() {
    static std::function<void()> f;
    return f;
}
}  // namespace

Transfer& transfer() {
    static Transfer t;
    return t;
}

void reset() { transfer() = Transfer{}; }

void AllowDrag(bool allow) {
    if (!allow) {
        transfer().DragAllowed = false;
        return;
    }
    // Granting goes through the installed starter; with none installed, the permission stays as it
    // was.
    if (starter()) starter()();
}

void SetDragAllowed() { transfer().DragAllowed = true; }
bool DragAllowed() { return transfer().DragAllowed; }
void setDragTimerStarter(std::function<void()> start) { starter() = std::move(start); }

}  // namespace mTSM
