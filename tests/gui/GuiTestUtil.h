// Helpers shared by the GUI tests: dictionaries and settings files made to
// order, a current folder of the test's own, reading the window's rows and
// counters, and the Fixture that builds and starts the main window.
#pragma once

#include <QtWidgets>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScriptedDialogs.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WelcomePanel.h"

namespace vadrel::test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// n entries in collation order: sources "aaa", "aab", ... (letters a-j as
// digits), destinations "d" + source; every fourth destination empty when
// withEmpty.
inline Entries MakeEntries(int n, bool withEmpty = false) {
    Entries e;
    for (int i = 0; i < n; ++i) {
        std::string s = {char('a' + i / 100 % 10), char('a' + i / 10 % 10), char('a' + i % 10)};
        e.emplace_back(s, withEmpty && i % 4 == 3 ? std::string() : "d" + s);
    }
    return e;
}

inline std::string BinaryDictionary(const Entries& entries) {
    std::string out;
    for (const auto& [s, d] : entries) {
        std::string rec(84, '\0');
        rec.replace(0, std::min<std::size_t>(s.size(), 31), s.substr(0, 31));
        rec.replace(31, std::min<std::size_t>(d.size(), 53), d.substr(0, 53));
        out += rec;
    }
    return out;
}

inline std::string TextDictionary(const Entries& entries) {
    std::string out;
    for (const auto& [s, d] : entries) out += s + "\t" + d + "\r\n";
    return out;
}

inline void WriteBytes(const QString& path, const std::string& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

inline std::string ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// A settings file that needs no properties dialog.
// A right click on a row edit: the program opens the row pop-up menu, which
// is closed again before the button comes up.
inline void RightClick(MainWindow& f, QLineEdit* e) {
    QTest::mousePress(e, Qt::RightButton, {}, QPoint(10, 5));
    QTRY_VERIFY(f.rowMenu->isVisible());
    f.rowMenu->close();
    QTest::mouseRelease(e, Qt::RightButton, {}, QPoint(10, 5));
}

inline std::string Settings(int bookmark = 0, const std::string& extra = {}) {
    return "[Global]\r\nBookmark=" + std::to_string(bookmark) + "\r\n" + extra;
}

// A fresh temporary folder made the current one for the length of a test.
class Workspace {
public:
    Workspace() : old_(QDir::currentPath()) {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
    }
    ~Workspace() { QDir::setCurrent(old_); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Write(const QString& name, const std::string& bytes) const { WriteBytes(Path(name), bytes); }
    std::string Read(const QString& name) const { return ReadBytes(Path(name)); }
    bool Exists(const QString& name) const { return QFileInfo::exists(Path(name)); }

private:
    QString old_;
    QTemporaryDir dir_;
};

// A configuration home of the test's own (XDG_CONFIG_HOME) for as long as it
// lives: the program's own files (recent dictionaries, history, favourites)
// start empty and never touch the user's.
class ConfigHome {
public:
    ConfigHome() : old_(qgetenv("XDG_CONFIG_HOME")), hadOld_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        QVERIFY(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
    }
    ~ConfigHome() {
        if (hadOld_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QString Path() const { return dir_.path(); }

private:
    QByteArray old_;
    bool hadOld_;
    QTemporaryDir dir_;
};

inline QString RowText(MainWindow& f, const char* name) {
    auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(name));
    return e ? e->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

inline QString LabelText(MainWindow& f, const char* name) {
    auto* l = f.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

// The three counters: first row's number, entries, defined entries.
inline QStringList Counters(MainWindow& f) {
    return {LabelText(f, "positionLabel"), LabelText(f, "entryCountLabel"), LabelText(f, "definedCountLabel")};
}

// Deletes the window and checks that it left no top-level window behind.
inline void DestroyAndCheck(std::unique_ptr<MainWindow>& form) {
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty(),
                 qPrintable(QStringLiteral("%1 top-level widgets left").arg(QApplication::topLevelWidgets().size())));
}

// One test's world: a current folder of its own, scripted answers, and the
// window, which must leave no top-level window behind.
struct Fixture {
    std::unique_ptr<ConfigHome> config;
    std::unique_ptr<Workspace> ws;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MainWindow> form;

    void Init() {
        config = std::make_unique<ConfigHome>();
        ws = std::make_unique<Workspace>();
        dialogs = std::make_unique<ScriptedDialogs>();
    }
    // Builds the window and runs the start.
    MainWindow& Start() {
        form = std::make_unique<MainWindow>(*dialogs);
        form->StartUp();
        return *form;
    }
    // Starts on a folder holding only a binary dictionary d.wb of n entries
    // with its settings file.
    MainWindow& StartWith(int n, bool withEmpty = false, const std::string& settings = Settings()) {
        ws->Write(QStringLiteral("d.wb"), BinaryDictionary(MakeEntries(n, withEmpty)));
        ws->Write(QStringLiteral("d.ini"), settings);
        return Start();
    }
    // With no dictionary found the start shows the welcome; this opens file
    // through its Open button, as a user at the first start does.
    MainWindow& StartAndOpen(const QString& file) {
        Start();
        dialogs->QueueOpen(file);
        PressWelcomeOpen();
        return *form;
    }
    // The welcome's Open button, pressed with the keyboard (it has the focus).
    void PressWelcomeOpen() {
        QVERIFY(form->welcomePanel && !form->welcomePanel->isHidden());
        QTest::keyClick(form->welcomePanel->openButton, Qt::Key_Return);
    }
    void Cleanup() {
        DestroyAndCheck(form);
        const std::size_t pending = dialogs ? dialogs->Pending() : 0;
        dialogs.reset();
        ws.reset();
        config.reset();
        QCOMPARE(pending, std::size_t{0});
    }
};

}  // namespace vadrel::test
