// The About dialog: credits, licence, version and the project's web links.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QUrl;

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

    void onProjectLinkClicked();
    void onOriginalLinkClicked();
    void onProjectLinkHovered();
    void onOriginalLinkHovered();
    void onPanelHovered();

    QFrame* panel = nullptr;
    QLabel* creditLine = nullptr;
    QLabel* projectLink = nullptr;
    QLabel* projectEmail = nullptr;
    QLabel* originalCreditLine = nullptr;
    QLabel* originalAuthorsLine = nullptr;
    QLabel* originalLink = nullptr;
    QLabel* originalEmail = nullptr;
    QLabel* licenceLine = nullptr;  // the licence, under the panel
    QLabel* versionLine = nullptr;  // the build's version, left of OK
    QPushButton* okButton = nullptr;

    // "Web site : " as the interface's language writes it.
    static QString WebSitePrefix();
    // The web address a link shows, after the prefix, without the blanks
    // around it.
    static QUrl ShownAddress(QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& dialogs_;
};

}  // namespace vadrel
