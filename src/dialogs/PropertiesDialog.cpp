#include "dialogs/PropertiesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "widgets/Cp1252.h"
#include "widgets/Dialogs.h"

namespace vadrel {

namespace {

template <typename W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

const char* const kPolicyItems[] = {
    "(0) keep my definition",
    "(1) delete mine and update",
    "(2) postfix update with !!!",
};

}  // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent, Dialogs& dialogs) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Dictionary properties editor"));
    setFixedSize(313, 338);

    Label3 = Named(new QLabel(QStringLiteral("Source language name:"), this), "Label3");
    Label3->setGeometry(16, 8, 281, 16);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(16, 26, 281, 24);
    BuildFontRow(Label1, Label1r, "Label1", QStringLiteral("Font to display source language:"), 56);

    Label4 = Named(new QLabel(QStringLiteral("Target language name:"), this), "Label4");
    Label4->setGeometry(16, 98, 281, 16);
    Edit2 = Named(new QLineEdit(this), "Edit2");
    Edit2->setGeometry(16, 116, 281, 24);
    BuildFontRow(Label2, Label2r, "Label2", QStringLiteral("Font to display target language:"), 146);

    emptyexport = Named(new QCheckBox(QStringLiteral("Export empty records"), this), "emptyexport");
    emptyexport->setGeometry(16, 186, 281, 20);

    RadioGroup1 = Named(new QGroupBox(QStringLiteral(" When update conflicts with my additions: "), this),
                        "RadioGroup1");
    RadioGroup1->setGeometry(8, 210, 297, 88);
    RadioItems = new QButtonGroup(this);
    for (int n = 0; n < 3; ++n) {
        auto* item = new QRadioButton(QString::fromLatin1(kPolicyItems[n]), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1_%1").arg(n));
        item->setGeometry(10, 20 + 22 * n, 277, 20);
        RadioItems->addButton(item, n);
    }

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(71, 305, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setGeometry(167, 305, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &PropertiesDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    CentreOnScreen();
}

void PropertiesDialog::CentreOnScreen() {
    // On the screen, not over the main window: at the start the window is
    // not shown yet, and Qt would put the dialog in a corner.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void PropertiesDialog::SetUpNewDictionary(const QString& name) {
    if (NewDictionaryLine) return;
    constexpr int kLine = 24;
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->move(w->x(), w->y() + kLine);
    NewDictionaryLine = Named(new QLabel(this), "NewDictionaryLine");
    NewDictionaryLine->setGeometry(16, 6, 281, 18);
    QFont bold = NewDictionaryLine->font();
    bold.setBold(true);
    NewDictionaryLine->setFont(bold);
    const QString text = QStringLiteral("Setting up the new dictionary %1").arg(name);
    NewDictionaryLine->setText(
        NewDictionaryLine->fontMetrics().elidedText(text, Qt::ElideMiddle, NewDictionaryLine->width()));
    NewDictionaryLine->setToolTip(text);
    setFixedSize(width(), height() + kLine);
    CentreOnScreen();
}

void PropertiesDialog::BuildFontRow(QLabel*& label, QLabel*& choose, const char* name, const QString& caption,
                                int top) {
    label = Named(new QLabel(caption, this), name);
    label->setGeometry(16, top, 281, 16);
    // The chosen typeface's name can be long: it gets a line of its own.
    choose = new QLabel(QStringLiteral("Click to choose"), this);
    choose->setObjectName(QString::fromLatin1(name) + QLatin1Char('r'));
    choose->setGeometry(32, top + 18, 265, 16);
    QFont f = choose->font();
    f.setUnderline(true);
    choose->setFont(f);
    for (QLabel* l : {label, choose}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

void PropertiesDialog::SetValues(const PropertiesValues& v) {
    Edit1->setText(Cp1252ToQString(v.SourceLangName));
    Edit2->setText(Cp1252ToQString(v.DestLangName));
    emptyexport->setChecked(v.ExportEmpty);
    font1_ = v.SourceFont;
    font2_ = v.DestFont;
    // Above the last item shows the last item; below 0 shows none.
    if (v.UpdatePolicy < 0) {
        RadioItems->setExclusive(false);
        for (QAbstractButton* b : RadioItems->buttons()) b->setChecked(false);
        RadioItems->setExclusive(true);
    } else {
        RadioItems->button(std::min(v.UpdatePolicy, 2))->setChecked(true);
    }
}

PropertiesValues PropertiesDialog::Values() const {
    PropertiesValues v;
    v.SourceLangName = QStringToCp1252(Edit1->text());
    v.DestLangName = QStringToCp1252(Edit2->text());
    v.SourceFont = font1_;
    v.DestFont = font2_;
    v.ExportEmpty = emptyexport->isChecked();
    v.UpdatePolicy = RadioItems->checkedId();
    return v;
}

void PropertiesDialog::Label1Click() {
    FontDesc chosen = font1_;
    if (!dialogs_.ChooseFont(this, chosen)) return;
    font1_ = chosen;
    Label1r->setText(Cp1252ToQString(font1_.Name));
    if (ApplySourceFont) ApplySourceFont(font1_);
}

void PropertiesDialog::Label2Click() {
    FontDesc chosen = font2_;
    if (!dialogs_.ChooseFont(this, chosen)) return;
    font2_ = chosen;
    Label2r->setText(Cp1252ToQString(font2_.Name));
    if (ApplyDestFont) ApplyDestFont(font2_);
}

void PropertiesDialog::OKBtnClick() {
    if (StoreValues) StoreValues();
    accept();
}

bool PropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label1 || watched == Label1r) {
            Label1Click();
            return true;
        }
        if (watched == Label2 || watched == Label2r) {
            Label2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vadrel
