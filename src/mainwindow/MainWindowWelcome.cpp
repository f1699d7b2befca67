// The welcome panel over the main window while it holds no dictionary.

#include <QDir>
#include <QPushButton>

#include "mainwindow/MainWindow.h"
#include "mainwindow/WelcomePanel.h"
#include "widgets/FileNames.h"

namespace vadrel {

// Puts a panel over the main window while no dictionary is held and leads its signals to the
// window's commands through RunCommand. The panel is made at the first show and then only hidden
// and shown again, so the sample it offers is settled once. Each show refills the recent list
// before the panel is raised and takes the focus.
QString MainWindow::InstalledSample() const {
    if (firstOpenFolder_.isEmpty()) return {};
    const QDir folder(firstOpenFolder_);
    // The masks are tried in order: a *.wbt file counts only where the folder holds no *.wb file.
    for (const char* mask : {"*.wb", "*.wbt"}) {
        const QStringList found = folder.entryList({QString::fromLatin1(mask)}, QDir::Files);
        if (!found.isEmpty()) return folder.filePath(found.front());
    }
    return {};
}

void MainWindow::ShowWelcome() {
    if (!welcomePanel) {
        const QString sample = InstalledSample();
        welcomePanel = new WelcomePanel(surface, !sample.isEmpty());
        connect(welcomePanel, &WelcomePanel::openRequested, this, [this] { RunCommand([this] { onOpen(); }); });
        connect(welcomePanel, &WelcomePanel::newRequested, this, [this] { RunCommand([this] { onNew(); }); });
        connect(welcomePanel, &WelcomePanel::recentRequested, this,
                [this](const QString& path) { RunCommand([this, &path] { OpenRecent(path); }); });
        // The outer lambda holds its own copy of sample, because it runs long after this local is
        // gone.
        connect(welcomePanel, &WelcomePanel::sampleRequested, this, [this, sample] {
            RunCommand([this, &sample] {
                if (st.Busy || !QuerySave()) return;
                StartOnFile(sample);
            });
        });
    }
    QStringList recent;
    for (const std::string& path : Recent().Paths()) recent << FromPath(path);
    welcomePanel->ShowRecent(recent);
    welcomePanel->show();
    welcomePanel->raise();
    welcomePanel->openButton->setFocus(Qt::OtherFocusReason);
}

void MainWindow::HideWelcome() {
    if (welcomePanel) welcomePanel->hide();
}

}  // namespace vadrel
