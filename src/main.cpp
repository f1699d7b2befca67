#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "widgets/Dialogs.h"
#include "widgets/GuardedApplication.h"
#include "mainwindow/MainWindow.h"

namespace {

int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &byte, 1);
}

// A request to stop from the system (SIGTERM, SIGINT) closes the window the
// ordinary way, on the user-interface thread: the save prompt and the
// journal run as for the close box.
void CloseOnTerminate(vadrel::MainWindow& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const auto n = ::read(gSignalPipe[0], &byte, 1);
        window.close();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    vadrel::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vadrel"));
    vadrel::QtDialogs dialogs;
    vadrel::MainWindow window(dialogs);
    CloseOnTerminate(window);
    window.FormCreate();
    window.show();
    return app.exec();
}
