// Drawing the picture buttons' glyphs.

#include "mainwindow/ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vadrel {

namespace {

// Draws each button glyph with painter calls on an 18 by 18 transparent pixmap and returns it as
// an icon; the helpers share one painter, so each sets its own pen and brush.
void DrawMagnifier(QPainter& p, const QColor& lens) {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(lens);
    p.drawEllipse(QRectF(2, 2, 10, 10));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    // The rim's lower right point is near (10.5, 10.5), so a handle from (11, 11) meets its
    // 2-pixel outline.
    p.drawLine(QPointF(11, 11), QPointF(16, 16));
}

void DrawRibbon(QPainter& p) {
    QPainterPath ribbon;
    ribbon.moveTo(4, 1);
    ribbon.lineTo(12, 1);
    ribbon.lineTo(12, 16);
    ribbon.lineTo(8, 12);
    ribbon.lineTo(4, 16);
    ribbon.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(200, 30, 30));
    p.drawPath(ribbon);
}

void DrawBackArrow(QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(17, 10);
    arrow.lineTo(11, 6);
    arrow.lineTo(11, 14);
    arrow.closeSubpath();
    // Without this the arrow would get the black outline pen DrawRibbon leaves set.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawPath(arrow);
}

}  // namespace

QIcon MakeButtonIcon(ButtonGlyph glyph) {
    QPixmap pm(18, 18);
    // A new pixmap's contents are undefined until filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case ButtonGlyph::SearchSource: DrawMagnifier(p, QColor(170, 210, 255)); break;
    case ButtonGlyph::SearchTarget: DrawMagnifier(p, QColor(255, 230, 140)); break;
    case ButtonGlyph::SetBookmark: DrawRibbon(p); break;
    case ButtonGlyph::BackToBookmark:
        DrawRibbon(p);
        // Drawn second, so the arrow's tip covers the ribbon's right edge where they overlap, x 11
        // to 12.
        DrawBackArrow(p);
        break;
    }
    // Painting must finish before the icon takes the pixmap.
    p.end();
    return QIcon(pm);
}

}  // namespace vadrel
