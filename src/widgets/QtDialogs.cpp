// The platform's real dialogs behind the Dialogs interface.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"

namespace vadrel {

namespace {

// The extension of a filter's first pattern: "wbt" for "Text dictionaries
// (*.wbt)", empty for "All files (*)".
QString FilterExtension(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^ ;)*?\\[]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The name typed into a save dialog takes the extension of the filter the
// user picks, so that it always says what will be written. A native dialog
// has no name field here and keeps the name itself.
void NameFollowsFilter(QFileDialog& dlg) {
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& filter) {
        const QString extension = FilterExtension(filter);
        if (extension.isEmpty()) return;
        dlg.setDefaultSuffix(extension);
        auto* nameEdit = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (nameEdit == nullptr || nameEdit->text().isEmpty()) return;
        const QString name = nameEdit->text();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString base = dot > name.lastIndexOf(QLatin1Char('/')) ? name.left(dot) : name;
        nameEdit->setText(base + QLatin1Char('.') + extension);
    });
}

// Runs a file dialog on state; the dialog is the same for open and save
// apart from its mode.
bool RunFileDialog(QWidget* parent, FileDialogState& state, QFileDialog::AcceptMode mode) {
    QFileDialog dlg(parent);
    if (!state.title.isEmpty()) dlg.setWindowTitle(state.title);
    dlg.setAcceptMode(mode);
    // The program's own dialogs never insist that the file exists, and the
    // save dialog does not ask before overwriting.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = state.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dlg.setNameFilters(filters);
    if (state.filterIndex >= 1 && state.filterIndex <= filters.size())
        dlg.selectNameFilter(filters[state.filterIndex - 1]);
    if (!state.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(state.defaultSuffix);
    if (!state.folder.isEmpty()) dlg.setDirectory(state.folder);
    if (!state.fileName.isEmpty()) dlg.selectFile(state.fileName);
    if (mode == QFileDialog::AcceptSave) NameFollowsFilter(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    state.fileName = dlg.selectedFiles().constFirst();
    const int index = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
    state.filterIndex = index >= 0 ? index + 1 : 1;
    return true;
}

}  // namespace

// A box as narrow as a short text (the merge's statistics, a question)
// leaves its title bar room for "..." only: it is made as wide as the title
// and the title bar's icon and buttons need.
static void KeepTitleWhole(QMessageBox& box, const QString& caption) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box, caption), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void QtDialogs::Information(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    KeepTitleWhole(box, caption);
    box.exec();
}

int TitleBarWidth(const QWidget& window, const QString& title) {
    // The window manager draws the title in about the application's font,
    // beside its icon and three buttons.
    constexpr int kIconAndButtons = 4 * 32;
    return window.fontMetrics().horizontalAdvance(title) + kIconAndButtons;
}

bool QtDialogs::AskYesNo(QWidget* parent, const QString& caption, const QString& text, bool defaultYes) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    KeepTitleWhole(box, caption);
    return box.exec() == QMessageBox::Yes;
}

Answer QtDialogs::AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text,
                                 Answer defaultAnswer) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(defaultAnswer == Answer::Yes  ? QMessageBox::Yes
                         : defaultAnswer == Answer::No ? QMessageBox::No
                                                       : QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    KeepTitleWhole(box, caption);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool QtDialogs::OpenFile(QWidget* parent, FileDialogState& state) {
    return RunFileDialog(parent, state, QFileDialog::AcceptOpen);
}

bool QtDialogs::SaveFile(QWidget* parent, FileDialogState& state) {
    return RunFileDialog(parent, state, QFileDialog::AcceptSave);
}

bool QtDialogs::ChooseFont(QWidget* parent, FontDesc& font) {
    bool ok = false;
    const QFont shown = FaceShown(font);
    const QFont chosen = QFontDialog::getFont(&ok, shown, parent);
    if (!ok) return false;
    // OK on the face it opened with keeps the description as it was, name
    // included, so a font that is not installed here stays in the settings.
    const bool unchanged = chosen.family() == shown.family() &&
                           QFontDatabase::styleString(chosen) == QFontDatabase::styleString(shown) &&
                           chosen.pointSize() == shown.pointSize() && chosen.underline() == shown.underline() &&
                           chosen.strikeOut() == shown.strikeOut();
    if (!unchanged) font = FromQFont(chosen, font);
    return true;
}

int QtDialogs::RunDialog(QDialog& dialog) { return dialog.exec(); }

bool QtDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

void OpenInBrowser(Dialogs& dialogs, QWidget* parent, const QUrl& url) {
    if (dialogs.OpenUrl(url)) return;
    dialogs.Information(
        parent, QCoreApplication::applicationName(),
        QCoreApplication::translate("QtDialogs", "No web browser could be started for this address:\n%1")
            .arg(url.toString(QUrl::FullyEncoded)));
}

}  // namespace vadrel
