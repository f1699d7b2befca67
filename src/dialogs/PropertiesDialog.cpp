// The properties dialog.

#include "dialogs/PropertiesDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

// Edits a dictionary's language names, fonts, export choice and update policy in a window laid out
// by fixed pixels. SetValues fills the fields and Values reads them back; the fonts are kept in
// two members, since the labels can show no more than a name. A click on a font row passes through
// eventFilter to a choose method, which hands the font to its callback at once, while the rest
// waits until onOk calls StoreValues. SetUpNewDictionary and AddLanguageChooser add a row to the
// finished layout by moving widgets and enlarging the window.
template <typename W>
W* Named(W* w, const char* name) {
    // The widget is returned with its own type, so it can be created, named and assigned in one
    // expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The order is the policy's number: the index becomes the button's id, and Values gives that id
// back. The macro only marks the texts for translation; tr() looks them up when the buttons are
// made.
const char* const kPolicyItems[] = {
    QT_TRANSLATE_NOOP("vadrel::PropertiesDialog", "(0) keep my definition"),
    QT_TRANSLATE_NOOP("vadrel::PropertiesDialog", "(1) delete mine and update"),
    QT_TRANSLATE_NOOP("vadrel::PropertiesDialog", "(2) postfix update with !!!"),
};

}  // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent, Dialogs& dialogs) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("PropertiesDialog"));
    setWindowTitle(tr("Dictionary properties editor"));
    setFixedSize(313, 338);

    sourceNameLabel = Named(new QLabel(tr("Source language name:"), this), "sourceNameLabel");
    sourceNameLabel->setGeometry(16, 8, 281, 16);
    sourceNameEdit = Named(new QLineEdit(this), "sourceNameEdit");
    sourceNameEdit->setGeometry(16, 26, 281, 24);
    // A font row takes 34 pixels, 56 to 90 here, which leaves 8 before the next caption at 98.
    BuildFontRow(sourceFontLabel, sourceFontChooser, "sourceFontLabel", tr("Font to display source language:"), 56);

    targetNameLabel = Named(new QLabel(tr("Target language name:"), this), "targetNameLabel");
    targetNameLabel->setGeometry(16, 98, 281, 16);
    targetNameEdit = Named(new QLineEdit(this), "targetNameEdit");
    targetNameEdit->setGeometry(16, 116, 281, 24);
    BuildFontRow(targetFontLabel, targetFontChooser, "targetFontLabel", tr("Font to display target language:"), 146);

    exportEmptyCheckBox = Named(new QCheckBox(tr("Export empty records"), this), "exportEmptyCheckBox");
    exportEmptyCheckBox->setGeometry(16, 186, 281, 20);

    policyGroup = Named(new QGroupBox(tr(" When update conflicts with my additions: "), this),
                        "policyGroup");
    policyGroup->setGeometry(8, 210, 297, 88);
    policyButtons = new QButtonGroup(this);
    for (int n = 0; n < 3; ++n) {
        auto* item = new QRadioButton(tr(kPolicyItems[n]), policyGroup);
        item->setObjectName(QStringLiteral("policy%1Button").arg(n));
        // The tops are 20, 42 and 64, so the last item ends at 84 inside the 88-high group.
        item->setGeometry(10, 20 + 22 * n, 277, 20);
        policyButtons->addButton(item, n);
    }

    okButton = Named(new QPushButton(QStringLiteral("OK"), this), "okButton");
    okButton->setGeometry(71, 305, 75, 25);
    okButton->setDefault(true);
    cancelButton = Named(new QPushButton(tr("Cancel"), this), "cancelButton");
    cancelButton->setGeometry(167, 305, 75, 25);
    // OK goes through onOk rather than straight to accept, so the values are stored before the
    // dialog closes.
    connect(okButton, &QPushButton::clicked, this, &PropertiesDialog::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    CentreOnScreen();
}

// Uses the current size, so it is called again each time a row has made the window taller.
void PropertiesDialog::CentreOnScreen() {
    // On the screen, not over the main window: at the start the window is
    // not shown yet, and Qt would put the dialog in a corner.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The area's own origin is added because a second screen need not start at 0: on one from 1920
    // that is 1920 wide, x is 1920 + (1920 - 313) / 2 = 2723.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

// Must run before the dialog is shown, as Qt keeps a child added to a visible parent hidden until
// it is shown itself. It works before or after AddLanguageChooser, because each moves widgets from
// where they stand.
void PropertiesDialog::SetUpNewDictionary(const QString& name) {
    // A second call would push every field down again, so the first name stays.
    if (newDictionaryLine) return;
    newDictionaryLine = Named(new QLabel(this), "newDictionaryLine");
    QFont bold = newDictionaryLine->font();
    bold.setBold(true);
    newDictionaryLine->setFont(bold);
    const QString text = tr("Setting up the new dictionary %1").arg(name);
    // The whole line shows, on as many lines as it takes; a zero-width
    // space after each path separator lets a long name break there too.
    QString breakable = text;
    breakable.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    newDictionaryLine->setWordWrap(true);
    newDictionaryLine->setText(breakable);
    // The tooltip takes the text without the zero-width spaces.
    newDictionaryLine->setToolTip(text);
    const int lineWidth = 281;
    // Font, wrapping and text all have to be set by now, as the height depends on each of them.
    const int lineHeight = std::max(18, newDictionaryLine->heightForWidth(lineWidth));
    const int shift = lineHeight + 6;
    // Direct children only: the radio buttons travel with their group, and moving them as well
    // would shift them twice.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != newDictionaryLine) w->move(w->x(), w->y() + shift);
    newDictionaryLine->setGeometry(16, 6, lineWidth, lineHeight);
    setFixedSize(width(), height() + shift);
    CentreOnScreen();
}

// Opens a 30-pixel row above the buttons. From the first layout they go from 305 to 335, the
// caption lands at 304 and the chooser at 303, below the policy group's end at 298. Like the
// new-dictionary line, it is added once and before the dialog is shown.
void PropertiesDialog::AddLanguageChooser(const QString& language) {
    if (languageChooser) return;
    constexpr int kLine = 30;
    for (QPushButton* b : {okButton, cancelButton}) b->move(b->x(), b->y() + kLine);
    auto* caption = Named(new QLabel(tr("Interface language:"), this), "languageLabel");
    caption->setGeometry(16, okButton->y() - kLine - 1, 130, 22);
    languageChooser = Named(new QComboBox(this), "languageChooser");
    languageChooser->setGeometry(150, okButton->y() - kLine - 2, 147, 24);
    languageChooser->addItem(tr("The desktop's language"), QString());
    // Each language by its own name.
    languageChooser->addItem(QStringLiteral("English"), QStringLiteral("en"));
    languageChooser->addItem(QStringLiteral("Eesti"), QStringLiteral("et"));
    caption->setBuddy(languageChooser);
    const int index = languageChooser->findData(language);
    // A code that is not in the list selects the first entry, so ChosenLanguage then gives an
    // empty string rather than the code passed in.
    languageChooser->setCurrentIndex(index >= 0 ? index : 0);
    setFixedSize(width(), height() + kLine);
    CentreOnScreen();
}

// The result is empty both without a chooser and with the desktop's language selected; a caller
// cannot tell the two apart.
QString PropertiesDialog::ChosenLanguage() const {
    return languageChooser ? languageChooser->currentData().toString() : QString();
}

// Both pointers are taken by reference, so the members themselves are set; eventFilter later
// compares the clicked widget with them.
void PropertiesDialog::BuildFontRow(QLabel*& label, QLabel*& choose, const char* name, const QString& caption,
                                int top) {
    label = Named(new QLabel(caption, this), name);
    label->setGeometry(16, top, 281, 16);
    // The chosen typeface's name can be long: it gets a line of its own.
    choose = new QLabel(tr("Click to choose"), this);
    // "sourceFontLabel" -> "sourceFontChooser"
    choose->setObjectName(QString::fromLatin1(name).replace(QStringLiteral("Label"), QStringLiteral("Chooser")));
    choose->setGeometry(32, top + 18, 265, 16);
    QFont f = choose->font();
    f.setUnderline(true);
    choose->setFont(f);
    // Caption and chooser both react, so a click on either line of the row opens the font choice.
    for (QLabel* l : {label, choose}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

void PropertiesDialog::SetValues(const PropertiesValues& v) {
    sourceNameEdit->setText(Cp1252ToQString(v.SourceLangName));
    targetNameEdit->setText(Cp1252ToQString(v.DestLangName));
    exportEmptyCheckBox->setChecked(v.ExportEmpty);
    // The fonts are only remembered here; the choosers' text changes when the user picks a font.
    sourceFont_ = v.SourceFont;
    targetFont_ = v.DestFont;
    // Above the last item shows the last item; below 0 shows none.
    if (v.UpdatePolicy < 0) {
        // An exclusive group does not let its checked button be unchecked, so exclusiveness is
        // lifted for the moment it takes to clear them all.
        policyButtons->setExclusive(false);
        for (QAbstractButton* b : policyButtons->buttons()) b->setChecked(false);
        policyButtons->setExclusive(true);
    } else {
        // A policy of 7 checks the last button and is read back by Values as 2.
        policyButtons->button(std::min(v.UpdatePolicy, 2))->setChecked(true);
    }
}

PropertiesValues PropertiesDialog::Values() const {
    PropertiesValues v;
    v.SourceLangName = QStringToCp1252(sourceNameEdit->text());
    v.DestLangName = QStringToCp1252(targetNameEdit->text());
    v.SourceFont = sourceFont_;
    v.DestFont = targetFont_;
    v.ExportEmpty = exportEmptyCheckBox->isChecked();
    // checkedId is -1 when no button is checked, so any negative policy comes back as -1.
    v.UpdatePolicy = policyButtons->checkedId();
    return v;
}

// The choice is made on a copy, so a cancelled chooser leaves sourceFont_ as it was. The callback
// is optional and gets the font straight away, before OK or Cancel is pressed.
void PropertiesDialog::onChooseSourceFont() {
    FontDesc chosen = sourceFont_;
    if (!dialogs_.ChooseFont(this, chosen)) return;
    sourceFont_ = chosen;
    sourceFontChooser->setText(Cp1252ToQString(sourceFont_.Name));
    if (ApplySourceFont) ApplySourceFont(sourceFont_);
}

void PropertiesDialog::onChooseTargetFont() {
    FontDesc chosen = targetFont_;
    if (!dialogs_.ChooseFont(this, chosen)) return;
    targetFont_ = chosen;
    targetFontChooser->setText(Cp1252ToQString(targetFont_.Name));
    if (ApplyDestFont) ApplyDestFont(targetFont_);
}

void PropertiesDialog::onOk() {
    // Runs while the dialog is still open, so the values are stored by the time code waiting for
    // the accepted result goes on.
    if (StoreValues) StoreValues();
    accept();
}

// Returning true ends the handling of a release on a font row, so the label does not see it.
// Everything else, other buttons included, goes to the base class.
bool PropertiesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == sourceFontLabel || watched == sourceFontChooser) {
            onChooseSourceFont();
            return true;
        }
        if (watched == targetFontLabel || watched == targetFontChooser) {
            onChooseTargetFont();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vadrel
