#include "dialogs/AboutDialog.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include "widgets/Dialogs.h"

namespace vadrel {

const char* const AboutDialog::kProjectUrl = "https://vadrel.org";
const char* const AboutDialog::kOriginalUrl = "https://vadrel.org/history";

namespace {

const QColor kTeal(0, 128, 128);

void SetUnderline(QLabel* label, bool on) {
    QFont f = label->font();
    f.setUnderline(on);
    label->setFont(f);
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent, Dialogs& dialogs) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("OKBottomDlg1"));
    setWindowTitle(QStringLiteral("About the program"));
    setFixedSize(313, 199);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(8, 8, 297, 161);
    Panel1->setMouseTracking(true);
    Panel1->installEventFilter(this);

    QFont credit(QStringLiteral("Times New Roman"));
    credit.setPixelSize(19);
    struct Text {
        QLabel** slot;
        const char* name;
        int top;
        QString text;
        bool teal;
    };
    const Text texts[] = {
        {&StaticText1, "StaticText1", 16, QStringLiteral("Vadrel by its contributors"), true},
        {&StaticText5, "StaticText5", 40, QString::fromLatin1(kProjectUrl), false},
        {&StaticText7, "StaticText7", 56, QStringLiteral("E-mail : info@vadrel.org"), false},
        {&StaticText2, "StaticText2", 80, QStringLiteral("The original dictionary program by "), true},
        {&StaticText3, "StaticText3", 104, QStringLiteral("the Vadrel contributors"), true},
        {&StaticText4, "StaticText4", 128, QStringLiteral("Web site : ") + QString::fromLatin1(kOriginalUrl), false},
        {&StaticText6, "StaticText6", 144, QStringLiteral("E-mail : history@vadrel.org"), false},
    };
    for (const Text& t : texts) {
        // Positions are the dialog's; the texts lie on the panel.
        auto* l = new QLabel(t.text, Panel1);
        l->setObjectName(QString::fromLatin1(t.name));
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
            if (l->x() + l->width() <= Panel1->width()) break;
            QFont narrow = l->font();
            narrow.setStretch(stretch);
            l->setFont(narrow);
            l->adjustSize();
        }
        *t.slot = l;
    }
    for (QLabel* link : {StaticText5, StaticText4}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry((313 - 75) / 2, 172, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::StaticText5Click() { OpenInBrowser(dialogs_, this, QUrl(StaticText5->text())); }

void AboutDialog::StaticText4Click() {
    const QString prefix = QStringLiteral("Web site : ");
    QString text = StaticText4->text();
    if (text.startsWith(prefix)) text.remove(0, prefix.size());
    OpenInBrowser(dialogs_, this, QUrl(text));
}

void AboutDialog::StaticText5MouseMove() { SetUnderline(StaticText5, true); }
void AboutDialog::StaticText4MouseMove() { SetUnderline(StaticText4, true); }

void AboutDialog::Panel1MouseMove() {
    SetUnderline(StaticText4, false);
    SetUnderline(StaticText5, false);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::MouseMove) {
        if (watched == StaticText5) StaticText5MouseMove();
        if (watched == StaticText4) StaticText4MouseMove();
        // Moves over the other texts reach the panel too; only its free
        // area clears the marks.
        if (watched == Panel1 &&
            Panel1->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr)
            Panel1MouseMove();
    } else if (type == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == StaticText5) StaticText5Click();
        if (watched == StaticText4) StaticText4Click();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vadrel
