// Running the window's commands: every menu item, key and control runs its
// handler through RunCommand, which turns a failure into a message to the
// user instead of an exception through Qt's event loop. The window's other
// files all call down into this one; it calls none of them.
#include <QCoreApplication>

#include "mainwindow/MainWindow.h"
#include "storage/IoError.h"
#include "widgets/FileNames.h"

namespace vadrel {

bool MainWindow::RunCommand(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const IoError& e) {
        ReportError(FromPath(e.File()) +
                    (e.Reason().empty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(e.Reason())));
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void MainWindow::ReportError(const QString& message) {
    dialogs_.Information(this, QStringLiteral("Vadrel"), message);
}

void MainWindow::ShowMessage(const QString& text) {
    dialogs_.Information(this, QStringLiteral("Vadrel"), text);
}

}  // namespace vadrel
