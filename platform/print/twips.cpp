#include "print/twips.h"

#include <QImage>

#include <cmath>

#include "print/page_document.h"

namespace print {

QFont twipsFont(const QFont& pointFont) {
    QFont f(pointFont);
    double points = pointFont.pointSizeF() > 0 ? pointFont.pointSizeF() : pointFont.pixelSize() * 0.75;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kTwipsPerPoint))));
    // Hinting snaps glyphs to a pixel grid that is not the device's.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPaintDevice* twipsDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        int dotsPerMeter = static_cast<int>(std::lround(kTwipsPerInch / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QFontMetricsF twipsMetrics(const QFont& pointFont) { return QFontMetricsF(twipsFont(pointFont), twipsDevice()); }

}  // namespace print
