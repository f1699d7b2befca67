// The panel the main window shows while it holds no dictionary, with the ways
// to open, make or try one.
#pragma once

#include <QFrame>

class QLabel;
class QListWidget;
class QPushButton;

namespace vadrel {

// What the window shows while it holds no dictionary: a few lines on what
// a dictionary file is and the ways to get one. It covers its parent and
// follows its size.
class WelcomePanel : public QFrame {
    Q_OBJECT

public:
    // withSample: offer the sample dictionary installed with the program.
    WelcomePanel(QWidget* parent, bool withSample);

    QLabel* text = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* sampleButton = nullptr;  // null without an installed sample
    QPushButton* newButton = nullptr;
    // The dictionaries opened last, newest first; hidden while there are none.
    QLabel* recentCaption = nullptr;
    QListWidget* recentList = nullptr;
    // Shows paths (absolute) in the recent list.
    void ShowRecent(const QStringList& paths);

signals:
    // Enter or a double click on an item of the recent list.
    void recentRequested(const QString& path);
    void openRequested();
    void sampleRequested();
    void newRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FollowParent();
    // The texts, in the interface's language.
    void ShowTexts();
};

}  // namespace vadrel
