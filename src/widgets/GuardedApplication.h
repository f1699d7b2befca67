// The window's application object, which turns an exception escaping an event
// handler into a report to the user instead of the end of the program.
#pragma once

#include <QApplication>
#include <functional>

namespace vadrel {

// The application object of the window. An exception that escapes an event
// handler (running out of memory, a failure nobody expected) would end the
// program through Qt's event loop without a word; here it ends only the
// command that raised it, and the user is told what happened.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the report of a failure; a message box over the active window
    // unless replaced (the tests replace it).
    std::function<void(const QString&)> report;

private:
    void Report(const QString& text);
    bool reporting_ = false;
};

}  // namespace vadrel
