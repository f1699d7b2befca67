// The window program (vadrel): reads the command line, sets up the language
// and the application, and runs the main window until it closes or a signal
// asks it to.

#include <QApplication>
#include <QSettings>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/AppIdentity.h"
#include "app/CommandLine.h"
#include "widgets/Dialogs.h"
#include "widgets/GuardedApplication.h"
#include "widgets/Language.h"
#include "mainwindow/MainWindow.h"

namespace {

int gSignalPipe[2] = {-1, -1};
// The two requests may reach two threads at the same moment: only an atomic
// count tells the second from the first.
std::atomic<int> gSignals{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnTerminate(int sig) {
    // A second request means now: no question, no saving.
    if (gSignals.fetch_add(1) > 0) ::_exit(128 + sig);
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &byte, 1);
}

// A request to stop from the system (SIGTERM, SIGINT) answers any open
// dialog as Cancel and closes the window the ordinary way, on the
// user-interface thread: the save prompt and the journal run as for the
// close box. A second request ends the program at once.
void CloseOnTerminate(vadrel::MainWindow& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const auto n = ::read(gSignalPipe[0], &byte, 1);
        window.StopRequested();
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
    if (const auto status = vadrel::AnswerWithoutWindow(argc, argv)) return *status;
    vadrel::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vadrel"));
    vadrel::IdentifyApplication();
    vadrel::InstallTranslations(vadrel::ChosenLanguage());
    const auto file = vadrel::DictionaryArgument(argc, argv);
    if (!file) return 2;
    vadrel::QtDialogs dialogs;
    vadrel::MainWindow window(dialogs);
    window.SetFirstOpenFolder(vadrel::InstalledSampleFolder());
    CloseOnTerminate(window);
    window.StartUp(*file);
    // The window's size and place are the user's, kept with the desktop's
    // other settings, not in the dictionary's.
    window.KeepPlacement(std::make_unique<QSettings>(QStringLiteral("vadrel"), QStringLiteral("vadrel")));
    window.show();
    return app.exec();
}
