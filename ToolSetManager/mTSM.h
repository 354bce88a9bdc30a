// The one transfer of tools between tool-set windows that the program
// keeps: the tools being cut, copied or dragged (the source set's own tool
// objects, so an edit before the paste shows in what is pasted), the
// window they came from (none once it has closed) and the kind of menu
// transfer; and the permission to start a drag, withdrawn while a file
// dialog is up and granted again a second after it closes.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "common/vbhtoolset/CVBHTools.h"

class frmToolSet;

namespace mTSM {

enum Operation { None = 0, Cut = 1, Copy = 2 };
// Drop effects.
enum Effect { EffectNone = 0, EffectCopy = 1, EffectMove = 2 };

struct Transfer {
    CVBHToolsPtr DragTools;       // null when nothing is pending
    QPointer<frmToolSet> Source;  // where DragTools came from
    int TransferOperation = None;
    bool DragAllowed = false;
};

Transfer& transfer();
// Resets the whole transfer, as at program start.
void reset();

// False withdraws the permission at once; True asks the main window's drag
// timer to grant it again (one second later).
void AllowDrag(bool allow);
void SetDragAllowed();
bool DragAllowed();
// What AllowDrag(True) starts; the main window installs its timer here.
void setDragTimerStarter(std::function<void()> start);

}  // namespace mTSM
