#include <QAction>

#include "mainwindow/TForm1.h"

namespace vadrel {

// Bookmarks, stay on top and clipboard listening: "Set bookmark here", "Go
// back to last bookmark", "Stay on top" and "Listen to clipboard".
void TForm1::SetupOptions() {}

void TForm1::JoinClipboardChain() {}

void TForm1::LeaveClipboardChain() {}

void TForm1::ApplyStayOnTop() {
    const bool on = Stayontop1->isChecked();
    if (on == windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    // Changing a flag hides a shown window; it comes back where it was.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible) show();
}

}  // namespace vadrel
