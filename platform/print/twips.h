// Fonts and measuring in twips. Text is measured and drawn with a font whose
// pixel size is its point size in twips, so a painter scaled from twips to
// the device draws it at its true size on any device, and the measures here
// match what is drawn.
#pragma once

#include <QFont>
#include <QFontMetricsF>

class QPaintDevice;

namespace print {

// The font with its pixel size set to its point size in twips.
QFont twipsFont(const QFont& pointFont);
QFontMetricsF twipsMetrics(const QFont& pointFont);
// A paint device of 1440 dots per inch, on which rich text is laid out in
// twips.
QPaintDevice* twipsDevice();

}  // namespace print
