// The picture of VB Halvornex: a small tool box. The add-in's menu entry
// shows it, and the windows of the suite's programs carry it as their icon.
#pragma once

#include <QIcon>
#include <QImage>

// The picture at a size in pixels (16 for a menu entry).
QImage suitePicture(int size);
// The icon: the picture at 16 and 32 pixels.
QIcon suiteIcon();
