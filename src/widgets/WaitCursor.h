// The busy cursor shown for the length of a scope.
#pragma once

#include <QApplication>
#include <QCursor>

namespace vadrel {

// The hourglass for the length of a scope, however the scope ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace vadrel
