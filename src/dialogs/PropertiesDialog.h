// The properties dialog: a dictionary's language names and fonts, whether
// empty entries are exported, its update policy, and the interface's
// language. The main window fills it and says what OK stores.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "dictionary/MainState.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vadrel {

class Dialogs;

// What the properties dialog edits.
struct PropertiesValues {
    std::string SourceLangName;
    std::string DestLangName;
    FontDesc SourceFont;
    FontDesc DestFont;
    bool ExportEmpty = true;
    int32_t UpdatePolicy = 1;  // -1 when no item is chosen
};

// The properties dialog. It knows nothing of the main window: the window
// fills it, tells it how to show a chosen font at once, and what OK stores.
class PropertiesDialog : public QDialog {
    Q_OBJECT

public:
    PropertiesDialog(QWidget* parent, Dialogs& dialogs);

    // Says at the top that the dialog sets up the settings of the new
    // dictionary name, which has no settings file yet.
    void SetUpNewDictionary(const QString& name);
    QLabel* newDictionaryLine = nullptr;  // shown only then

    // Adds, above the buttons, the choice of the interface's language ("",
    // the desktop's; "en"; "et"), which is the user's rather than the
    // dictionary's; language is the one chosen now.
    void AddLanguageChooser(const QString& language);
    QComboBox* languageChooser = nullptr;  // only once added
    QString ChosenLanguage() const;

    void SetValues(const PropertiesValues& values);
    PropertiesValues Values() const;

    // Called with a font as soon as it is chosen, before OK.
    std::function<void(const FontDesc&)> ApplySourceFont;
    std::function<void(const FontDesc&)> ApplyDestFont;
    // Stores Values() and saves them; runs before the dialog closes with OK.
    std::function<void()> StoreValues;

    void onChooseSourceFont();
    void onChooseTargetFont();
    void onOk();

    QLabel* sourceNameLabel = nullptr;
    QLineEdit* sourceNameEdit = nullptr;
    QLabel* sourceFontLabel = nullptr;
    QLabel* sourceFontChooser = nullptr;
    QLabel* targetNameLabel = nullptr;
    QLineEdit* targetNameEdit = nullptr;
    QLabel* targetFontLabel = nullptr;
    QLabel* targetFontChooser = nullptr;
    QCheckBox* exportEmptyCheckBox = nullptr;
    QGroupBox* policyGroup = nullptr;
    QButtonGroup* policyButtons = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOnScreen();
    void BuildFontRow(QLabel*& label, QLabel*& choose, const char* name, const QString& caption, int top);

    Dialogs& dialogs_;
    FontDesc sourceFont_;  // the source font chosen so far
    FontDesc targetFont_;  // the target font chosen so far
};

}  // namespace vadrel
