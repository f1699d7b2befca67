// The main window's settings: the settings file, fonts, edit mode, lookup
// items, and the properties and About dialogs.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "dialogs/PropertiesDialog.h"
#include "dialogs/AboutDialog.h"
#include "storage/Settings.h"
#include "widgets/Cp1252.h"
#include "widgets/Fonts.h"
#include "widgets/Language.h"
#include "mainwindow/MainWindow.h"

namespace vadrel {

void MainWindow::LoadSettings() {
    LoadSettingsValues(st);
    editOnAction->setChecked(st.EditMode);
    SetEditMode(editOnAction->isChecked());
    listenToClipboardAction->setChecked(st.ListenClipboard);
    lookUpSelectionAction->setChecked(st.ListenSelection);
    stayOnTopAction->setChecked(st.StayOnTop);
    ApplyStayOnTop();
    RebuildLookupItems();
    ShowLanguageNames();
    ApplySourceFont(st.SourceFont);
    ApplyDestFont(st.DestFont);
}

void MainWindow::SaveSettings() {
    // A read-only dictionary's settings stay as they are on disk; they go
    // with it when it is saved under another name.
    if (!readOnly_.isEmpty()) return;
    // The menu ticks are what the user sees; they are what gets stored.
    st.EditMode = editOnAction->isChecked();
    st.ListenClipboard = listenToClipboardAction->isChecked();
    st.ListenSelection = lookUpSelectionAction->isChecked();
    st.StayOnTop = stayOnTopAction->isChecked();
    SaveSettingsValues(st);
}

namespace {

// A lookup's name as a menu caption: an "&" of the name shows as itself, and
// the first letter that no item above uses yet becomes the item's key.
QString LookupCaption(const QString& name, QString& usedKeys) {
    QString caption = name;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    for (int k = 0; k < caption.size(); ++k) {
        const QChar c = caption[k];
        if (c == QLatin1Char('&')) {
            ++k;
            continue;
        }
        if (c.isLetterOrNumber() && !usedKeys.contains(c.toLower())) {
            usedKeys += c.toLower();
            caption.insert(k, QLatin1Char('&'));
            break;
        }
    }
    return caption;
}

}  // namespace

void MainWindow::RebuildLookupItems() {
    // The items of the settings file loaded before go first, so that names
    // and tags stay in step with WebNames and WebUrls.
    for (QAction* item : lookupActions) delete item;
    lookupActions.clear();
    // The keys of the editing items and of "Google".
    QString usedKeys = QStringLiteral("cpdig");
    for (std::size_t n = 0; n < st.WebNames.size(); ++n) {
        const int tag = static_cast<int>(n);
        auto* item = new QAction(LookupCaption(Cp1252ToQString(st.WebNames[n]), usedKeys), rowMenu);
        item->setObjectName(QStringLiteral("lookupAction_%1").arg(tag));
        item->setData(tag);
        item->setToolTip(Cp1252ToQString(n < st.WebUrls.size() ? st.WebUrls[n] : std::string()));
        connect(item, &QAction::triggered, this, [this, tag] { RunCommand([this, tag] { onLookupItem(tag); }); });
        rowMenu->addAction(item);
        lookupActions.push_back(item);
    }
}

void MainWindow::ShowLanguageNames() {
    sourceHeading->setText(Cp1252ToQString(st.SourceLangName));
    targetHeading->setText(Cp1252ToQString(st.DestLangName));
}

namespace {

void SetFontAndColor(QWidget* w, const QFont& font, const FontDesc& desc) {
    w->setFont(font);
    QPalette p = w->palette();
    p.setColor(QPalette::Text, QColor::fromRgb(desc.Color));
    w->setPalette(p);
}

}  // namespace

void MainWindow::ApplySourceFont(const FontDesc& font) {
    const QFont f = ToQFont(font);
    for (QLineEdit* e : sourceEdits) SetFontAndColor(e, f, font);
    SetFontAndColor(searchBox, f, font);
    RowFontsChanged();
}

void MainWindow::ApplyDestFont(const FontDesc& font) {
    const QFont f = ToQFont(font);
    for (QLineEdit* e : targetEdits) SetFontAndColor(e, f, font);
    RowFontsChanged();
}

void MainWindow::SetEditMode(bool on) {
    st.EditMode = on;
    editOnAction->setChecked(on);
    editOffAction->setChecked(!on);
    insertRecordAction->setEnabled(on);
    deleteRecordAction->setEnabled(on);
    if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()); on && focused)
        focused->setReadOnly(false);
    if (!on) RowEditEnded();
    ShowWindowState();
}

void MainWindow::onProperties() { PropertiesCommand({}); }

void MainWindow::PropertiesCommand(const QString& newDictionary) {
    PropertiesDialog dlg(this, dialogs_);
    if (!newDictionary.isEmpty()) dlg.SetUpNewDictionary(newDictionary);
    dlg.SetValues({st.SourceLangName, st.DestLangName, st.SourceFont, st.DestFont, st.ExportEmpty,
                   st.UpdatePolicy});
    const QString language = ChosenLanguage();
    dlg.AddLanguageChooser(language);
    dlg.ApplySourceFont = [this](const FontDesc& f) { ApplySourceFont(f); };
    dlg.ApplyDestFont = [this](const FontDesc& f) { ApplyDestFont(f); };
    bool languageChanged = false;
    dlg.StoreValues = [this, &dlg, &language, &languageChanged] {
        const PropertiesValues v = dlg.Values();
        st.SourceFont = v.SourceFont;
        st.DestFont = v.DestFont;
        st.SourceLangName = v.SourceLangName;
        st.DestLangName = v.DestLangName;
        st.ExportEmpty = v.ExportEmpty;
        st.UpdatePolicy = v.UpdatePolicy;
        // A settings file that cannot be written is reported here; the
        // dialog still closes and the values stay in effect.
        RunCommand([this] { SaveSettings(); });
        if (dlg.ChosenLanguage() != language) {
            SetChosenLanguage(dlg.ChosenLanguage());
            languageChanged = true;
        }
    };
    dialogs_.RunDialog(dlg);
    ShowLanguageNames();
    // Once the dialog is gone, every window speaks the chosen language (the
    // change reaches them as an event).
    if (languageChanged) InstallTranslations(ChosenLanguage());
}

void MainWindow::onAbout() {
    AboutDialog dlg(this, dialogs_);
    dialogs_.RunDialog(dlg);
}

}  // namespace vadrel
