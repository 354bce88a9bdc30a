/*
 * Paints the suite's picture with QPainter on a transparent ARGB image and packs copies at two
 * sizes into one icon.
 */
#include "common/vbhsettings/suite_icon.h"

#include <QPainter>
#include <QPixmap>

QImage suitePicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Drawn on a 16 x 16 grid.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(1, 5, 13, 9);
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(5, 2, 5, 3);
    p.drawLine(1, 9, 14, 9);
    // end() releases the image before it is returned.
    p.end();
    return image;
}

QIcon suiteIcon() {
    QIcon icon;
    for (int size : {16, 32}) icon.addPixmap(QPixmap::fromImage(suitePicture(size)));
    return icon;
}
