#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "dictionary/MainState.h"

class QButtonGroup;
class QCheckBox;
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
    QLabel* NewDictionaryLine = nullptr;  // shown only then

    void SetValues(const PropertiesValues& values);
    PropertiesValues Values() const;

    // Called with a font as soon as it is chosen, before OK.
    std::function<void(const FontDesc&)> ApplySourceFont;
    std::function<void(const FontDesc&)> ApplyDestFont;
    // Stores Values() and saves them; runs before the dialog closes with OK.
    std::function<void()> StoreValues;

    void Label1Click();
    void Label2Click();
    void OKBtnClick();

    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label1r = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label2r = nullptr;
    QCheckBox* emptyexport = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioItems = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOnScreen();
    void BuildFontRow(QLabel*& label, QLabel*& choose, const char* name, const QString& caption, int top);

    Dialogs& dialogs_;
    FontDesc font1_;  // FontDialog1's font
    FontDesc font2_;  // FontDialog2's font
};

}  // namespace vadrel
