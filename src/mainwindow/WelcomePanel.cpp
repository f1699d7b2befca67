// The welcome panel.

#include "mainwindow/WelcomePanel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vadrel {

// Builds a framed child widget that offers the ways to a dictionary and turns clicks into signals;
// it opens nothing itself. The constructor makes the widgets before it calls ShowRecent and
// ShowTexts, which use them, and ends by following the parent's size. ShowTexts runs again on a
// language change, ShowRecent whenever the owner passes new paths. The parent must not be null,
// since its rectangle and its resize events set the panel's geometry.
WelcomePanel::WelcomePanel(QWidget* parent, bool withSample) : QFrame(parent) {
    setObjectName(QStringLiteral("welcomePanel"));
    setFrameShape(QFrame::StyledPanel);
    // The desktop's own colours, not the window's green: plain text on the
    // plain background reads at any contrast setting.
    setAutoFillBackground(true);
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        colours.setColor(role, QGuiApplication::palette().color(role));
    setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    text = new QLabel(this);
    text->setObjectName(QStringLiteral("welcomeText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    layout->addWidget(text);

    const auto button = [&](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter presses the focused button, as in a dialog.
        b->setAutoDefault(true);
        layout->addWidget(b);
        return b;
    };
    // The order in which the buttons are made is also their order in the layout and for the Tab
    // key.
    openButton = button("welcomeOpenButton");
    connect(openButton, &QPushButton::clicked, this, &WelcomePanel::openRequested);
    if (withSample) {
        sampleButton = button("welcomeSampleButton");
        connect(sampleButton, &QPushButton::clicked, this, &WelcomePanel::sampleRequested);
    }
    newButton = button("welcomeNewButton");
    connect(newButton, &QPushButton::clicked, this, &WelcomePanel::newRequested);
    recentCaption = new QLabel(this);
    recentCaption->setObjectName(QStringLiteral("welcomeRecentCaption"));
    layout->addWidget(recentCaption);
    recentList = new QListWidget(this);
    recentList->setObjectName(QStringLiteral("welcomeRecentList"));
    // A label cannot take the focus, so the caption's mnemonic needs the list as its buddy to lead
    // there.
    recentCaption->setBuddy(recentList);
    layout->addWidget(recentList, 1);
    connect(recentList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit recentRequested(item->data(Qt::UserRole).toString()); });
    // With no paths yet, this hides the caption and the list until the owner passes some.
    ShowRecent({});
    layout->addStretch();
    ShowTexts();

    // A child gets no event of its own when its parent is resized, hence the filter. The call
    // after it fits the panel to the size the parent has already.
    parent->installEventFilter(this);
    FollowParent();
}

// The event is only watched: the base's result lets the parent handle its own resize as well.
bool WelcomePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) FollowParent();
    return QFrame::eventFilter(watched, event);
}

void WelcomePanel::ShowTexts() {
    text->setText(
        tr("<b>No dictionary is open.</b><br>A dictionary file holds the words of one language with their "
           "translations, one entry a row: a binary .wb file or a text .wbt file, with its settings "
           "(languages, fonts, bookmark) in an .ini file beside it."));
    openButton->setText(tr("&Open a dictionary..."));
    openButton->setAccessibleDescription(tr("Chooses a dictionary file (.wb or .wbt) to open"));
    if (sampleButton) {
        sampleButton->setText(tr("Start from the &sample"));
        sampleButton->setAccessibleDescription(tr("Opens your own copy of the English-Estonian sample dictionary"));
    }
    newButton->setText(tr("&Create a new dictionary..."));
    newButton->setAccessibleDescription(tr("Makes an empty dictionary under a name you choose"));
    recentCaption->setText(tr("&Recent dictionaries:"));
    recentList->setAccessibleDescription(tr("Enter opens the dictionary chosen"));
}

void WelcomePanel::ShowRecent(const QStringList& paths) {
    recentList->clear();
    // The label is for reading only; the path itself travels in UserRole, which the activation
    // handler emits. "/home/u/en.wb" shows as "en.wb (/home/u)".
    for (const QString& path : paths) {
        const QFileInfo file(path);
        //: An item of the welcome's list of recent dictionaries: file name and folder.
        auto* item = new QListWidgetItem(
            tr("%1 (%2)").arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())), recentList);
        item->setData(Qt::UserRole, path);
        item->setToolTip(QDir::toNativeSeparators(path));
    }
    // A current row lets Enter act as soon as the list gets the focus.
    if (!paths.isEmpty()) recentList->setCurrentRow(0);
    recentCaption->setVisible(!paths.isEmpty());
    recentList->setVisible(!paths.isEmpty());
}

void WelcomePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ShowTexts();
    QFrame::changeEvent(event);
}

void WelcomePanel::FollowParent() {
    constexpr int kMargin = 8;
    // A parent of 600 by 400 gives a panel at (8, 8) of 584 by 384.
    setGeometry(parentWidget()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

}  // namespace vadrel
