// The welcome panel.

#include "mainwindow/WelcomePanel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vadrel {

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
    openButton = button("welcomeOpenButton");
    connect(openButton, &QPushButton::clicked, this, &WelcomePanel::openRequested);
    if (withSample) {
        sampleButton = button("welcomeSampleButton");
        connect(sampleButton, &QPushButton::clicked, this, &WelcomePanel::sampleRequested);
    }
    newButton = button("welcomeNewButton");
    connect(newButton, &QPushButton::clicked, this, &WelcomePanel::newRequested);
    layout->addStretch();
    ShowTexts();

    parent->installEventFilter(this);
    FollowParent();
}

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
}

void WelcomePanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) ShowTexts();
    QFrame::changeEvent(event);
}

void WelcomePanel::FollowParent() {
    constexpr int kMargin = 8;
    setGeometry(parentWidget()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
}

}  // namespace vadrel
