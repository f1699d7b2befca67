// The main window's reading aloud: "Speak" in the Edit menu (Ctrl+Shift+R)
// and in the rows' pop-up menu, through the speaker (eSpeak NG).

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "mainwindow/MainWindow.h"
#include "speech/Speaker.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

QString WhyNot(SpeechProblem problem, const QString& language) {
    switch (problem) {
        case SpeechProblem::None:
            return {};
        case SpeechProblem::NoLibrary:
            return MainWindow::tr("This program was built without eSpeak NG, so it cannot speak.");
        case SpeechProblem::NoSpeechData:
            return MainWindow::tr("eSpeak NG found no voices: install the espeak-ng-data package.");
        case SpeechProblem::NoVoice:
            //: %1 is a language code such as "et" or "en".
            return MainWindow::tr("eSpeak NG has no voice for the language \"%1\".").arg(language);
        case SpeechProblem::NoSound:
            return MainWindow::tr("No sound output could be opened for speaking.");
    }
    return {};
}

}  // namespace

void MainWindow::SetupSpeech() {
    speakAction = AddMenuItem(editMenu, "speakAction", QT_TR_NOOP("&Speak"));
    speakAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    claimedShortcuts.push_back(speakAction);
    editMenu->setToolTipsVisible(true);
    rowSpeakAction = new QAction(rowMenu);
    rowSpeakAction->setObjectName(QStringLiteral("rowSpeakAction"));
    FixedText(rowSpeakAction, "text", QT_TR_NOOP("&Speak"));
    // With the other items that read the row, before the lookups.
    rowMenu->insertAction(rowMenu->findChild<QAction*>(QStringLiteral("lookupbreak")), rowSpeakAction);

    connect(speakAction, &QAction::triggered, this, [this] { RunCommand([this] { onSpeak(false); }); });
    connect(rowSpeakAction, &QAction::triggered, this, [this] { RunCommand([this] { onSpeak(true); }); });
    // Each menu says before it opens whether its item can speak, and why not.
    connect(editMenu, &QMenu::aboutToShow, this, [this] { RunCommand([this] { UpdateSpeechItems(); }); });
    connect(rowMenu, &QMenu::aboutToShow, this, [this] { RunCommand([this] { UpdateSpeechItems(); }); });
    // Once closed, the shortcut speaks from wherever the keyboard is then,
    // and says there why it cannot.
    connect(editMenu, &QMenu::aboutToHide, this, [this] { speakAction->setEnabled(true); });
}

Speaker& MainWindow::ActiveSpeaker() {
    if (speaker_ == nullptr) speaker_ = &SystemSpeaker();
    return *speaker_;
}

std::optional<MainWindow::SpeechRequest> MainWindow::WhatToSpeak(bool fromRowMenu) const {
    const int32_t i = SelectedEntry(st);
    if (i < 0 || i > st.LastIndex) return std::nullopt;
    // The column the user is in: the one clicked for the pop-up menu, else
    // the one with the keyboard (the search box and elsewhere: the source).
    const QLineEdit* column = fromRowMenu ? clickedEdit : qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    const bool translation = column != nullptr && RowOf(column) != 0 && !IsSourceEdit(column);
    std::string_view source, destination;
    const std::string entry = st.entries.Get(i);
    SplitEntry(entry, source, destination);
    const std::string_view text = translation ? destination : source;
    SpeechRequest request;
    request.language =
        translation ? VoiceForLanguageName(st.DestLangName, "et") : VoiceForLanguageName(st.SourceLangName, "en");
    if (text.empty() || text == kUndefinedMarker) return request;  // nothing to say, in a known voice
    request.text = Cp1252ToUtf8(text);
    return request;
}

void MainWindow::UpdateSpeechItems() {
    for (QAction* item : {speakAction, rowSpeakAction}) {
        const auto request = WhatToSpeak(item == rowSpeakAction);
        // Without a marked row the item stays as it is; choosing it beeps.
        const SpeechProblem problem = request ? ActiveSpeaker().CanSpeak(request->language) : SpeechProblem::None;
        item->setEnabled(problem == SpeechProblem::None);
        item->setToolTip(WhyNot(problem, request ? QString::fromStdString(request->language) : QString()));
    }
}

void MainWindow::onSpeak(bool fromRowMenu) {
    const auto request = WhatToSpeak(fromRowMenu);
    if (!request || request->text.empty()) {
        Beep();
        return;
    }
    const SpeechProblem problem = ActiveSpeaker().CanSpeak(request->language);
    if (problem != SpeechProblem::None) {
        // The shortcut works without opening a menu: the reason goes on the
        // status bar instead of a tooltip.
        statusBar()->showMessage(WhyNot(problem, QString::fromStdString(request->language)), 8000);
        Beep();
        return;
    }
    ActiveSpeaker().Speak(request->text, request->language);
}

}  // namespace vadrel
