/*
 * Paints the printer tool-bar icon at run time on a transparent 16 by 16 pixmap: three outlined
 * rectangles, white, grey and white.
 */
#include "ToolSetManager/tsm_icons.h"

#include <QPainter>
#include <QPixmap>

namespace TsmIcons {

QIcon printer() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 6);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    return QIcon(pm);
}

}  // namespace TsmIcons
