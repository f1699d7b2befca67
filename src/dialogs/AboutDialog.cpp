// The About dialog.

#include "dialogs/AboutDialog.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include "widgets/Dialogs.h"

namespace vadrel {

// Shows credits, licence and version at fixed pixel places and makes two plain labels behave as
// links. The constructor builds the labels on the panel from one table and makes the dialog the
// event filter of the panel and both links. eventFilter then turns mouse moves into underlining
// and left-button releases into opening a page. A click parses the address back out of the label's
// text, so these constants reach the browser by way of what the label shows.
const char* const AboutDialog::kProjectUrl = "https://vadrel.org";
const char* const AboutDialog::kOriginalUrl = "https://vadrel.org/history";

namespace {

const QColor kTeal(0, 128, 128);

// font() gives a copy, so the change takes effect only through setFont; family and size stay as
// they were.
void SetUnderline(QLabel* label, bool on) {
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}

}  // namespace

// Child widgets belong to their Qt parents and go with them. dialogs is kept as a reference and
// must outlive this window.
AboutDialog::AboutDialog(QWidget* parent, Dialogs& dialogs) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(tr("About the program"));

    panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(8, 8, 297, 161);
    // Without tracking, Qt reports moves only while a button is held, and the underline would not
    // be cleared by plain hovering.
    panel->setMouseTracking(true);
    panel->installEventFilter(this);

    QFont credit(QStringLiteral("Times New Roman"));
    // Set in pixels, like the positions, so the text keeps its size against the fixed layout
    // whatever the screen's DPI.
    credit.setPixelSize(19);
    // slot is the address of the member that receives the label, which ties each row to its field
    // without relying on their order.
    struct Text {
        QLabel** slot;
        const char* name;
        int top;
        QString text;
        bool teal;
    };
    const Text texts[] = {
        {&creditLine, "creditLine", 16, tr("Vadrel by its contributors"), true},
        {&projectLink, "projectLink", 40, QString::fromLatin1(kProjectUrl), false},
        {&projectEmail, "projectEmail", 56, tr("E-mail : ") + QStringLiteral("info@vadrel.org"), false},
        {&originalCreditLine, "originalCreditLine", 80, tr("The original dictionary program by "), true},
        {&originalAuthorsLine, "originalAuthorsLine", 104, tr("the Vadrel contributors"), true},
        {&originalLink, "originalLink", 128, WebSitePrefix() + QString::fromLatin1(kOriginalUrl), false},
        {&originalEmail, "originalEmail", 144, tr("E-mail : ") + QStringLiteral("history@vadrel.org"), false},
    };
    for (const Text& t : texts) {
        // Positions are the dialog's; the texts lie on the panel.
        auto* l = new QLabel(t.text, panel);
        l->setObjectName(QString::fromLatin1(t.name));
        // The panel starts at (8, 8) in the dialog, so a top of 16 becomes 8 on the panel.
        l->move(16 - 8, t.top - 8);
        if (t.teal) {
            l->setFont(credit);
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, kTeal);
            l->setPalette(p);
        }
        l->adjustSize();
        // A machine without the designed serif face may fall back to a
        // wider one; a narrower cut of it keeps the line on the panel.
        for (int stretch : {QFont::SemiCondensed, QFont::Condensed}) {
            // With x at 8 and a panel 297 wide, a label up to 289 wide fits. The loop stops at the
            // first stretch that does, so a line is narrowed no more than needed.
            if (l->x() + l->width() <= panel->width()) break;
            QFont narrow = l->font();
            narrow.setStretch(stretch);
            l->setFont(narrow);
            l->adjustSize();
        }
        *t.slot = l;
    }
    // Has to follow the table loop, which fills both pointers; until then they are null.
    for (QLabel* link : {projectLink, originalLink}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }

    // The licence, as the package metadata gives it, under the panel; the
    // version and OK follow below it.
    licenceLine = new QLabel(tr("Licence: proprietary; all rights reserved."), this);
    licenceLine->setObjectName(QStringLiteral("licenceLine"));
    licenceLine->setWordWrap(true);
    // Wrapping is on by now, so the height counts every line the translated text needs.
    const int licenceHeight = licenceLine->heightForWidth(panel->width());
    licenceLine->setGeometry(16, 174, panel->width(), licenceHeight);
    // Everything lower hangs on this value: a licence 17 high gives 174 + 17 + 2 = 193 for the
    // button's top and 193 + 25 + 2 = 220 for the window's height.
    const int below = licenceLine->y() + licenceHeight + 2;

    versionLine = new QLabel(tr("Version %1").arg(QStringLiteral(VADREL_VERSION)), this);
    versionLine->setObjectName(QStringLiteral("versionLine"));
    // The 4 centres a 17-high line on the 25-high button. The label ends at 116, just left of the
    // button, which starts at (313 - 75) / 2 = 119.
    versionLine->setGeometry(16, below + 4, 100, 17);

    okButton = new QPushButton(tr("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry((313 - 75) / 2, below, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(313, okButton->y() + okButton->height() + 2);
}

// Both the label's text and the parsing of it use this one translation, so the prefix put in is
// the one taken off in any language.
QString AboutDialog::WebSitePrefix() { return tr("Web site : "); }

// A text without the prefix, as projectLink has, passes through whole. In strict mode a malformed
// address gives an invalid QUrl instead of a corrected guess.
QUrl AboutDialog::ShownAddress(QString text) {
    const QString prefix = WebSitePrefix();
    if (text.startsWith(prefix)) text.remove(0, prefix.size());
    return QUrl(text.trimmed(), QUrl::StrictMode);
}

void AboutDialog::onProjectLinkClicked() { OpenInBrowser(dialogs_, this, ShownAddress(projectLink->text())); }

void AboutDialog::onOriginalLinkClicked() { OpenInBrowser(dialogs_, this, ShownAddress(originalLink->text())); }

void AboutDialog::onProjectLinkHovered() { SetUnderline(projectLink, true); }
void AboutDialog::onOriginalLinkHovered() { SetUnderline(originalLink, true); }

// Clears both links, as nothing records which of them the mouse left.
void AboutDialog::onPanelHovered() {
    SetUnderline(originalLink, false);
    SetUnderline(projectLink, false);
}

// Acts on the events but does not consume them: each goes on to the base class and then to its
// widget. The position in a panel event is relative to the panel, which is what childAt expects.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::MouseMove) {
        if (watched == projectLink) onProjectLinkHovered();
        if (watched == originalLink) onOriginalLinkHovered();
        // Moves over the other texts reach the panel too; only its free
        // area clears the marks.
        if (watched == panel &&
            panel->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr)
            onPanelHovered();
    } else if (type == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == projectLink) onProjectLinkClicked();
        if (watched == originalLink) onOriginalLinkClicked();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vadrel
