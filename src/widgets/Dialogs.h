// Every question the window asks through a modal dialog, behind one interface:
// the real dialogs in the program, scripted answers in the GUI tests, so that
// no test ever waits on a dialog or opens a browser.
#pragma once

#include <QString>

#include "dictionary/MainState.h"

class QDialog;
class QUrl;
class QWidget;

namespace vadrel {

// Answer of a Yes/No/Cancel question.
enum class Answer { Yes, No, Cancel };

// What a file dialog keeps between uses, as the window's own dialog
// components would: its title (empty: the platform's), filter (Qt form,
// "name (*.ext);;..."), the 1-based index of the selected filter, starting
// folder (empty: the platform's default), file name (full path on return)
// and the suffix added to a name typed without one. A save dialog gives the
// name the extension of each filter the user picks.
struct FileDialogState {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString folder;
    QString fileName;
    QString defaultSuffix;
};

// Every modal question the program asks, and the one outward effect that
// tests must not let escape (opening a web address). The window gets one of
// these at construction: QtDialogs in the program, a scripted one in tests.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void Information(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Yes or No; defaultYes decides what Enter answers.
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, bool defaultYes) = 0;
    // Yes, No or Cancel; defaultAnswer is what Enter answers, Escape is
    // Cancel.
    virtual Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text,
                                  Answer defaultAnswer = Answer::Yes) = 0;

    // Open and save file dialogs; false when cancelled. On success
    // state.fileName is the chosen path and state.filterIndex the filter the
    // user left selected; the rest of state is kept for the next use.
    virtual bool OpenFile(QWidget* parent, FileDialogState& state) = 0;
    virtual bool SaveFile(QWidget* parent, FileDialogState& state) = 0;

    // The font dialog, opening on font; false when cancelled. Fields the
    // dialog cannot show (character set, colour) come back unchanged.
    virtual bool ChooseFont(QWidget* parent, FontDesc& font) = 0;

    // Shows a dialog of the program's own (properties, About, update)
    // modally and returns its result code.
    virtual int RunDialog(QDialog& dialog) = 0;

    // Hands a web address to the system's browser; false when none could be
    // started.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// The width a window needs for its whole title in the title bar.
int TitleBarWidth(const QWidget& window, const QString& title);

// Opens url in the browser, or says in a message box that no browser could
// be started, with the address, so that the user can take it elsewhere.
void OpenInBrowser(Dialogs& dialogs, QWidget* parent, const QUrl& url);

// The real dialogs of the platform.
class QtDialogs : public Dialogs {
public:
    void Information(QWidget* parent, const QString& caption, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, bool defaultYes) override;
    Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text,
                          Answer defaultAnswer = Answer::Yes) override;
    bool OpenFile(QWidget* parent, FileDialogState& state) override;
    bool SaveFile(QWidget* parent, FileDialogState& state) override;
    bool ChooseFont(QWidget* parent, FontDesc& font) override;
    int RunDialog(QDialog& dialog) override;
    bool OpenUrl(const QUrl& url) override;
};

}  // namespace vadrel
