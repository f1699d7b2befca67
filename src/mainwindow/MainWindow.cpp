#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "dictionary/IoError.h"
#include "mainwindow/ButtonIcons.h"
#include "widgets/Cp1252.h"
#include "widgets/FileNames.h"
#include "widgets/FlatEditStyle.h"

namespace vadrel {

namespace {

const QColor kGreen(0, 128, 0);
const QColor kSilver(192, 192, 192);
const QColor kAqua(0, 255, 255);

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void SetTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
                  const QColor& color, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(align);
    SetTextColor(l, color);
    return l;
}

// A scroll bar that shows when it has the keyboard focus: the style draws
// none for scroll bars, so a frame in the highlight colour goes round it.
class FocusScrollBar : public QScrollBar {
public:
    explicit FocusScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QScrollBar::paintEvent(event);
        if (!hasFocus()) return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        p.setPen(pen);
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    void focusInEvent(QFocusEvent* event) override {
        QScrollBar::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QScrollBar::focusOutEvent(event);
        update();
    }
};

QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QString startFolder, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), startFolder_(std::move(startFolder)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vadrel[*]"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    Surface = new QWidget(this);
    Surface->setObjectName(QStringLiteral("Surface"));
    Surface->setFixedSize(618, 345);
    Surface->setAutoFillBackground(true);
    QPalette p = Surface->palette();
    p.setColor(QPalette::Window, kGreen);
    Surface->setPalette(p);
    Surface->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    setCentralWidget(Surface);

    OpenDialog1.filter = QStringLiteral("Dictionary files (*.wb);;All files (*)");
    OpenDialog1.defaultSuffix = QStringLiteral("wbt");
    SaveDialog1.filter = QStringLiteral("dictionary files (*.wb);;text dictionary files (*.wbt)");

    BuildLabels();
    BuildRows();
    BuildSearchArea();
    BuildMenus();
    BuildPopupMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    st.ProcessMessages = [] { QCoreApplication::processEvents(); };
    st.RefreshRows = [this] { RefreshRows(); };
    st.ShowCounters = [this] { ShowCounters(); };
    st.ShowMessage = [this](const std::string& text) { ShowMessage(Cp1252ToQString(text)); };

    Surface->installEventFilter(this);
    WatchWheel(Surface);

    SetupEditing();
    SetupOptions();
    SetupWebLookups();
    SetupMerging();

    // The window starts with the keyboard in the search box.
    setTabOrder(searchbox, CheckBox1);
    setTabOrder(CheckBox1, ScrollBar1);
    searchbox->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildLabels() {
    const QFont big = PixelFont(QStringLiteral("MS Sans Serif"), 23, true);
    const QFont small = PixelFont(QStringLiteral("MS Sans Serif"), 11, true);
    source_lang_name = MakeLabel(Surface, "source_lang_name", QStringLiteral("Source"), {32, 0, 217, 29}, big,
                                 kSilver, Qt::AlignHCenter | Qt::AlignTop);
    dest_lang_name = MakeLabel(Surface, "dest_lang_name", QStringLiteral("Destination"), {280, 0, 289, 29}, big,
                               kSilver, Qt::AlignHCenter | Qt::AlignTop);
    Label3 = MakeLabel(Surface, "Label3", QString(QChar(0x2022)), {6, 32, 10, 24},
                       PixelFont(QStringLiteral("Arial"), 21, true), kAqua);
    Label3->hide();
    Label2 = MakeLabel(Surface, "Label2", QStringLiteral("0"), {544, 279, 65, 17}, small, kSilver,
                       Qt::AlignRight | Qt::AlignTop);
    Label1 = MakeLabel(Surface, "Label1", QStringLiteral("Search:"), {16, 288, 45, 13}, small, kSilver);
    // Label4 is right-aligned and grows to the left as the count gets longer.
    Label4 = MakeLabel(Surface, "Label4", QStringLiteral("0"), {169, 288, 88, 13}, small, kSilver,
                       Qt::AlignRight | Qt::AlignTop);
    Label5 = MakeLabel(Surface, "Label5", QStringLiteral("0"), {272, 288, 88, 13}, small, kSilver);
}

void MainWindow::BuildRows() {
    const QFont sourceFont = PixelFont(QStringLiteral("Times New Roman"), 16);
    for (int r = 1; r <= 10; ++r) {
        const int top = 32 + 24 * (r - 1);
        auto* s = new QLineEdit(Surface);
        s->setObjectName(QStringLiteral("source%1").arg(r));
        s->setGeometry(16, top, 249, 25);
        s->setFont(sourceFont);
        auto* d = new QLineEdit(Surface);
        d->setObjectName(QStringLiteral("dest%1").arg(r));
        d->setGeometry(264, top, 329, 25);
        for (QLineEdit* e : {s, d}) {
            e->setStyle(FlatEditStyle::Instance());
            e->setProperty("tag", r);
            // Rows are never reached by Tab, and only a left click focuses
            // one (the event filter gives the focus): a right click opens
            // the pop-up menu and leaves the keyboard where it was.
            e->setFocusPolicy(Qt::NoFocus);
            e->setContextMenuPolicy(Qt::NoContextMenu);
            e->setReadOnly(true);
            e->installEventFilter(this);
        }
        // What a row can keep: typing and pasting stop here, not silently
        // further on when the entry is stored.
        s->setMaxLength(static_cast<int>(EntryRecord::kSourceWidth));
        d->setMaxLength(static_cast<int>(EntryRecord::kDestinationWidth));
        SourceEdits[r - 1] = s;
        DestEdits[r - 1] = d;
    }
    // The marker is drawn over the rows' left margin, not under them.
    Label3->raise();

    ScrollBar1 = new FocusScrollBar(Surface);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(598, 34, 16, 239);
    ScrollBar1->setRange(0, 0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(10);
    // Reached by Tab; its own arrow and page keys then move the view.
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    ScrollBar1->installEventFilter(this);
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, [this] { RunCommand([this] { ScrollBar1Scroll(); }); });
    connect(ScrollBar1, &QScrollBar::sliderReleased, this, [this] { RunCommand([this] { ScrollBar1Scroll(); }); });
}

void MainWindow::BuildSearchArea() {
    searchbox = new QLineEdit(Surface);
    searchbox->setObjectName(QStringLiteral("searchbox"));
    searchbox->setGeometry(16, 304, 217, 27);
    searchbox->setStyle(FlatEditStyle::Instance());
    searchbox->setFont(PixelFont(QStringLiteral("Times New Roman"), 16));
    searchbox->setToolTip(QStringLiteral("* any string, _ any character"));
    searchbox->setPlaceholderText(QStringLiteral("* any string, _ any character"));
    connect(searchbox, &QLineEdit::textChanged, this, [this] { RunCommand([this] { searchboxChange(); }); });

    struct Button {
        QToolButton** slot;
        const char* name;
        int left;
        ButtonGlyph glyph;
        const char* hint;
    };
    const Button buttons[] = {
        {&SpeedButton1, "SpeedButton1", 240, ButtonGlyph::SearchSource, "Search in source language"},
        {&SpeedButton2, "SpeedButton2", 272, ButtonGlyph::SearchTarget, "Search in target language"},
        {&SpeedButton3, "SpeedButton3", 536, ButtonGlyph::SetBookmark, "Set bookmark here"},
        {&SpeedButton4, "SpeedButton4", 568, ButtonGlyph::BackToBookmark, "Go back to last bookmark"},
    };
    for (const Button& b : buttons) {
        auto* t = new QToolButton(Surface);
        t->setObjectName(QString::fromLatin1(b.name));
        t->setGeometry(b.left, 304, 25, 25);
        t->setIcon(MakeButtonIcon(b.glyph));
        t->setIconSize(QSize(18, 18));
        t->setToolTip(QString::fromLatin1(b.hint));
        t->setFocusPolicy(Qt::NoFocus);
        *b.slot = t;
    }
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RunCommand([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { RunCommand([this] { SpeedButton2Click(); }); });

    CheckBox1 = new QCheckBox(QStringLiteral("Exact words"), Surface);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(304, 312, 97, 17);
    CheckBox1->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    SetTextColor(CheckBox1, kSilver);
    CheckBox1->setChecked(st.ExactWords);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { st.ExactWords = on; });
}

void MainWindow::BuildMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Language1 = MakeAction(File1, "Language1", QStringLiteral("&Open"));
    Language1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Save1 = MakeAction(File1, "Save1", QStringLiteral("&Save"));
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    export1 = MakeAction(File1, "export1", QStringLiteral("&export"));
    import1 = MakeAction(File1, "import1", QStringLiteral("&import"));
    importdefi1 = MakeAction(File1, "importdefi1", QStringLiteral("import &definitions"));
    Synchronize1 = MakeAction(File1, "Synchronize1", QStringLiteral("S&ynchronize"));
    Setproperties1 = MakeAction(File1, "Setproperties1", QStringLiteral("Set &properties"));
    Stayontop1 = MakeAction(File1, "Stayontop1", QStringLiteral("Stay on &top"));
    Stayontop1->setCheckable(true);
    Listentoclipboard1 = MakeAction(File1, "Listentoclipboard1", QStringLiteral("&Listen to clipboard"));
    Listentoclipboard1->setCheckable(true);
    Exit1 = MakeAction(File1, "Exit1", QStringLiteral("E&xit"));

    Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    editon = MakeAction(Edit1, "editon", QStringLiteral("&on"));
    editon->setCheckable(true);
    editoff = MakeAction(Edit1, "editoff", QStringLiteral("o&ff"));
    editoff->setCheckable(true);
    editoff->setChecked(true);
    undo1 = MakeAction(Edit1, "undo1", QStringLiteral("&undo"));
    undo1->setEnabled(false);
    // A shortcut of a disabled item does nothing: Ctrl+Z undoes only while
    // the change log holds entries, as the menu item does.
    undo1->setShortcut(QKeySequence::Undo);
    insertrecord1 = MakeAction(Edit1, "insertrecord1", QStringLiteral("&insert record"));
    insertrecord1->setEnabled(false);
    deleterecord1 = MakeAction(Edit1, "deleterecord1", QStringLiteral("&delete record"));
    deleterecord1->setEnabled(false);

    About1 = menuBar()->addAction(QStringLiteral("&About"));
    About1->setObjectName(QStringLiteral("About1"));

    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {Language1, &MainWindow::dicmenu1Click}, {Save1, &MainWindow::Save1Click},
        {export1, &MainWindow::export1Click},    {Exit1, &MainWindow::Exit1Click},
        {Setproperties1, &MainWindow::Setproperties1Click}, {About1, &MainWindow::About1Click},
    };
    for (const auto& [action, handler] : commands) {
        connect(action, &QAction::triggered, this, [this, h = handler] { RunCommand([this, h] { (this->*h)(); }); });
    }
}

void MainWindow::BuildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setToolTipsVisible(true);
    // Qt menus have no column break; a separator sets the lookups apart from
    // the editing items instead.
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("lookupbreak"));
    google = MakeAction(PopupMenu1, "google", QStringLiteral("&Google"));
}

void MainWindow::WatchWheel(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool MainWindow::RunCommand(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const IoError& e) {
        ReportError(FromPath(e.File()) +
                    (e.Reason().empty() ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(e.Reason())));
    } catch (const std::exception& e) {
        ReportError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void MainWindow::ReportError(const QString& message) {
    dialogs_.Information(this, QCoreApplication::applicationName(), message);
}

void MainWindow::ShowMessage(const QString& text) {
    dialogs_.Information(this, QCoreApplication::applicationName(), text);
}

}  // namespace vadrel
