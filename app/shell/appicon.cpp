/*
 * Paints the icon with QPainter at seven pixel sizes and gathers the pixmaps into one QIcon. Both
 * public functions take the same path and differ only in the label and offline flag they pass
 * down. Nothing is cached, so each call paints all the sizes again.
 */
#include "appicon.h"

#include "cityedition.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace AppIcon {

namespace {

QPixmap draw(int size, const QString &label, bool offline)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined; without this the area outside the rounded corners could
    // show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    const CityEdition::Palette &palette = CityEdition::palette();
    // Coordinates are fractions of the side, so one drawing serves every size: at 64 the
    // background is inset by 2.56 and its corner radius is 14.08.
    const qreal s = size;
    painter.setPen(Qt::NoPen);
    painter.setBrush(offline ? QColor(0x8A, 0x86, 0x80) : QColor::fromRgb(palette.accent.light));
    painter.drawRoundedRect(QRectF(0.04 * s, 0.04 * s, 0.92 * s, 0.92 * s), 0.22 * s, 0.22 * s);

    // A cup with its handle and saucer.
    const QColor cream = QColor::fromRgb(palette.onAccent.light);
    painter.setBrush(cream);
    QPainterPath cup;
    cup.moveTo(0.24 * s, 0.36 * s);
    cup.lineTo(0.64 * s, 0.36 * s);
    cup.quadTo(0.64 * s, 0.70 * s, 0.44 * s, 0.70 * s);
    cup.quadTo(0.24 * s, 0.70 * s, 0.24 * s, 0.36 * s);
    painter.drawPath(cup);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(cream, 0.06 * s));
    painter.drawEllipse(QRectF(0.58 * s, 0.42 * s, 0.16 * s, 0.14 * s));
    painter.drawLine(QPointF(0.20 * s, 0.78 * s), QPointF(0.68 * s, 0.78 * s));

    if (!label.isEmpty()) {
        const QRectF badge(0.50 * s, 0.0, 0.50 * s, 0.50 * s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xA3, 0x21, 0x2B));
        painter.drawEllipse(badge);
        QFont font = painter.font();
        font.setBold(true);
        // Truncated to whole pixels: 4 at size 16, 38 at size 128.
        font.setPixelSize(int(0.30 * s));
        painter.setFont(font);
        painter.setPen(Qt::white);
        // "12" is drawn as it is, "100" becomes "+".
        painter.drawText(badge, Qt::AlignCenter, label.size() > 2 ? QStringLiteral("+") : label);
    }
    return pixmap;
}

QIcon icon(const QString &label, bool offline)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(draw(size, label, offline));
    return icon;
}

} // namespace

QIcon plain()
{
    return icon({}, false);
}

QIcon withCount(const QString &label, bool offline)
{
    return icon(label, offline);
}

} // namespace AppIcon
