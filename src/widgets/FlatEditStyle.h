// The plain-framed style of the main window's line edits, which keeps typing
// in the search box quick.
#pragma once

#include <QProxyStyle>

namespace vadrel {

// The style of the main window's line edits: the application's style with a
// plain one-pixel frame instead of its own. Fusion strokes every edit's frame
// as an antialiased rounded rectangle, and with twenty rows redrawn on every
// keystroke in the search box that stroke was most of the keystroke's time;
// a square frame of straight lines costs a few filled spans.
class FlatEditStyle : public QProxyStyle {
public:
    // The one shared instance, owned by the application.
    static QStyle* Instance();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace vadrel
