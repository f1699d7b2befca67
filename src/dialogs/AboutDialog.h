#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vadrel {

class Dialogs;

// The About dialog: credits and two web links. A link is underlined while
// the mouse has last moved over it, and the underline goes when the mouse
// moves over the panel's free area.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, Dialogs& dialogs);

    static const char* const kProjectUrl;
    static const char* const kOriginalUrl;

    void StaticText5Click();
    void StaticText4Click();
    void StaticText5MouseMove();
    void StaticText4MouseMove();
    void Panel1MouseMove();

    QFrame* Panel1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText6 = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& dialogs_;
};

}  // namespace vadrel
