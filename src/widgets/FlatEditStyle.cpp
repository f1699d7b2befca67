// The main window's flat line-edit frames.

#include "widgets/FlatEditStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace vadrel {

namespace {

// A one-pixel border just inside r, as four filled strips: the painter's
// quickest way (a stroked rectangle goes through its line rasterizer).
void FillBorder(QPainter* painter, const QRect& r, const QColor& color) {
    if (r.width() < 2 || r.height() < 2) return;
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
}

}  // namespace

QStyle* FlatEditStyle::Instance() {
    // Made again if the application that owned it has gone (tests make more
    // than one in a process).
    static QPointer<FlatEditStyle> style;
    if (style.isNull()) {
        style = new FlatEditStyle;
        style->setParent(qApp);
    }
    return style.data();
}

void FlatEditStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (element != PE_PanelLineEdit && element != PE_FrameLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    if (element == PE_PanelLineEdit) painter->fillRect(r.adjusted(1, 1, -1, -1), pal.base());
    if (element == PE_FrameLineEdit || (frame != nullptr && frame->lineWidth > 0)) {
        // The colours Fusion gives its frame: the window colour darkened, or
        // the highlight darkened while the edit has the keyboard.
        const bool focused = (option->state & State_HasFocus) != 0;
        QColor outline = pal.window().color().darker(140);
        if (focused) {
            outline = pal.highlight().color().darker(125);
            if (outline.value() > 160) outline.setHsl(outline.hue(), outline.saturation(), 160);
        }
        FillBorder(painter, r, outline);
        if (focused) {
            QColor inner = pal.highlight().color();
            inner.setAlpha(40);
            FillBorder(painter, r.adjusted(1, 1, -1, -1), inner);
        }
    }
}

}  // namespace vadrel
