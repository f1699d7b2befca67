// The program's desktop identity and icon.

#include "app/AppIdentity.h"

#include <QGuiApplication>
#include <QIcon>

namespace vadrel {

void IdentifyApplication() {
    // The desktop matches windows to their menu entry by this name (the
    // Wayland app id), for the entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vadrel.Vadrel"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    // Missing only when the program was built without its resources.
    if (!icon.availableSizes().isEmpty()) QGuiApplication::setWindowIcon(icon);
}

}  // namespace vadrel
