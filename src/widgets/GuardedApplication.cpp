// Catching and reporting exceptions that escape event handlers.

#include "widgets/GuardedApplication.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <new>

namespace vadrel {

// Runs event delivery inside a try block and turns whatever a handler throws into a text for the
// user. notify picks the text by exception type and hands it to Report, which calls the
// replaceable report callback, by default a critical message box. That box runs its own event
// loop, so notify can be entered again before Report returns; reporting_ marks this state.
GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    report = [](const QString& text) {
        QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), text);
    };
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler must come before the general
        // one.
        Report(QCoreApplication::translate("GuardedApplication",
                                           "The program ran out of memory, so the last command was stopped. "
                                           "Files already written are whole; what was not saved is still unsaved."));
    } catch (const std::exception& e) {
        Report(QCoreApplication::translate("GuardedApplication",
                                           "The last command was stopped by an unexpected failure: %1")
                   .arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Report(QCoreApplication::translate("GuardedApplication",
                                           "The last command was stopped by an unexpected failure."));
    }
    return false;
}

void GuardedApplication::Report(const QString& text) {
    // A failure while the report itself is shown goes to the terminal, so
    // that one failure cannot stack up message boxes.
    if (reporting_ || !report) {
        std::fprintf(stderr, "vadrel: %s\n", text.toLocal8Bit().constData());
        return;
    }
    reporting_ = true;
    try {
        report(text);
    } catch (...) {
        // Swallowed because Report runs inside notify's catch handlers: a new exception would
        // leave notify, and reporting_ would stay true.
        std::fprintf(stderr, "vadrel: %s\n", text.toLocal8Bit().constData());
    }
    reporting_ = false;
}

}  // namespace vadrel
