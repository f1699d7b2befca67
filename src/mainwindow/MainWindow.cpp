// The main window's construction: its widgets, rows and menus.

#include "mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>

#include "storage/DictionaryLock.h"
#include "storage/IoError.h"
#include "mainwindow/ButtonIcons.h"
#include "mainwindow/WordFinder.h"
#include "widgets/Cp1252.h"
#include "widgets/SystemTexts.h"
#include "widgets/FileNames.h"
#include "widgets/FlatEditStyle.h"

namespace vadrel {

namespace {

const QColor kGreen(0, 128, 0);
// The labels' text and the row marker on the green: white (5.1:1) and
// yellow (4.8:1) read as well as the guidelines for text ask (4.5:1),
// where silver (2.8:1) and aqua (4.1:1) did not.
const QColor kSilver(255, 255, 255);
const QColor kAqua(255, 255, 0);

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

// A control that shows when it has the keyboard focus: the style draws no
// frame for scroll bars and a faint dotted one for check boxes, so a frame
// in a colour that stands out against what is around it goes round it.
template <class Control>
class FocusFramed : public Control {
public:
    template <class... Args>
    explicit FocusFramed(QPalette::ColorRole frame, Args&&... args)
        : Control(std::forward<Args>(args)...), frame_(frame) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        Control::paintEvent(event);
        if (!this->hasFocus()) return;
        QPainter p(this);
        QPen pen(this->palette().color(frame_));
        pen.setWidth(2);
        p.setPen(pen);
        p.drawRect(this->rect().adjusted(1, 1, -1, -1));
    }
    void focusInEvent(QFocusEvent* event) override {
        Control::focusInEvent(event);
        this->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        Control::focusOutEvent(event);
        this->update();
    }

private:
    QPalette::ColorRole frame_;
};

}  // namespace

MainWindow::MainWindow(Dialogs& dialogs, QString startFolder, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), startFolder_(std::move(startFolder)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vadrel[*]"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setAutoFillBackground(true);
    QPalette p = surface->palette();
    p.setColor(QPalette::Window, kGreen);
    surface->setPalette(p);
    surface->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    setCentralWidget(surface);

    NameFileDialogs();
    openDialog.defaultSuffix = QStringLiteral("wbt");
    exportDialog.filterIndex = 2;

    BuildLabels();
    BuildRows();
    BuildSearchArea();
    BuildMenus();
    BuildPopupMenu();
    BuildStatusBar();
    OpenAtDefaultSize();

    st.ProcessMessages = [] { QCoreApplication::processEvents(); };
    st.RefreshRows = [this] { RefreshRows(); };
    st.ShowCounters = [this] { ShowCounters(); };
    st.ShowMessage = [this](const std::string& text) { ShowMessage(ShownSystemText(text)); };

    surface->installEventFilter(this);
    WatchWheel(surface);

    SetupEditing();
    SetupOptions();
    SetupWebLookups();
    SetupMerging();
    finder = new WordFinder(*this);
    SetupCopying();
    SetupFindAll();
    SetupSpeech();
    SetupRecent();
    SetupHistory();
    SetupFavourites();

    // The window starts with the keyboard in the search box.
    setTabOrder(searchBox, exactWordsCheckBox);
    setTabOrder(exactWordsCheckBox, scrollBar);
    searchBox->setFocus();
}

MainWindow::~MainWindow() {
    // The base classes' destructors move the keyboard focus and may touch
    // the clipboard; the handlers of this window must not run then, on a
    // window that is half gone.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    QObject::disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    // Its event filters on the rows' surface and the search box would see
    // the children's last events.
    delete finder;
    finder = nullptr;
}

void MainWindow::BuildLabels() {
    const QFont big = PixelFont(QStringLiteral("MS Sans Serif"), 23, true);
    const QFont small = PixelFont(QStringLiteral("MS Sans Serif"), 11, true);
    sourceHeading =
        MakeLabel(surface, "sourceHeading", {}, {32, 0, 217, 29}, big, kSilver, Qt::AlignHCenter | Qt::AlignTop);
    FixedText(sourceHeading, "text", QT_TR_NOOP("Source"));
    targetHeading =
        MakeLabel(surface, "targetHeading", {}, {280, 0, 289, 29}, big, kSilver, Qt::AlignHCenter | Qt::AlignTop);
    FixedText(targetHeading, "text", QT_TR_NOOP("Destination"));
    rowMarker = MakeLabel(surface, "rowMarker", QString(QChar(0x2022)), {6, 32, 10, 24},
                       PixelFont(QStringLiteral("Arial"), 21, true), kAqua);
    rowMarker->hide();
    positionLabel = MakeLabel(surface, "positionLabel", QStringLiteral("0"), {544, 279, 65, 17}, small, kSilver,
                       Qt::AlignRight | Qt::AlignTop);
    searchCaption = MakeLabel(surface, "searchCaption", {}, {16, 288, 45, 13}, small, kSilver);
    FixedText(searchCaption, "text", QT_TR_NOOP("Search:"));
    // entryCountLabel is right-aligned and grows to the left as the count gets longer.
    entryCountLabel = MakeLabel(surface, "entryCountLabel", QStringLiteral("0"), {169, 288, 88, 13}, small, kSilver,
                       Qt::AlignRight | Qt::AlignTop);
    definedCountLabel = MakeLabel(surface, "definedCountLabel", QStringLiteral("0"), {272, 288, 88, 13}, small, kSilver);
}

void MainWindow::AddRow() {
    const int r = static_cast<int>(sourceEdits.size()) + 1;
    auto* s = new QLineEdit(surface);
    s->setObjectName(QStringLiteral("row%1Source").arg(r));
    auto* d = new QLineEdit(surface);
    d->setObjectName(QStringLiteral("row%1Target").arg(r));
    if (r == 1) {
        s->setFont(PixelFont(QStringLiteral("Times New Roman"), 16));
    } else {
        // A row added to a taller window looks like the first one: the
        // dictionary's fonts and colours.
        for (auto [e, first] : {std::pair{s, sourceEdits[0]}, std::pair{d, targetEdits[0]}}) {
            e->setFont(first->font());
            e->setPalette(first->palette());
        }
    }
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
    sourceEdits.push_back(s);
    targetEdits.push_back(d);
    NameRow(r);
    ConnectRowEditing(s, d);
}

void MainWindow::BuildRows() {
    for (int r = 1; r <= st.RowCount; ++r) AddRow();
    // The marker is drawn over the rows' left margin, not under them.
    rowMarker->raise();

    scrollBar = new FocusFramed<QScrollBar>(QPalette::Highlight, Qt::Vertical, surface);
    scrollBar->setObjectName(QStringLiteral("scrollBar"));
    scrollBar->setRange(0, 0);
    scrollBar->setSingleStep(1);
    scrollBar->setPageStep(10);
    // Reached by Tab; its own arrow and page keys then move the view.
    scrollBar->setFocusPolicy(Qt::StrongFocus);
    scrollBar->installEventFilter(this);
    connect(scrollBar, &QScrollBar::actionTriggered, this, [this] { RunCommand([this] { onScroll(); }); });
    connect(scrollBar, &QScrollBar::sliderReleased, this, [this] { RunCommand([this] { onScroll(); }); });
}

void MainWindow::BuildSearchArea() {
    searchBox = new QLineEdit(surface);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setGeometry(16, 304, 217, 27);
    searchBox->setStyle(FlatEditStyle::Instance());
    searchBox->setFont(PixelFont(QStringLiteral("Times New Roman"), 16));
    for (const char* property : {"toolTip", "placeholderText", "accessibleDescription"})
        FixedText(searchBox, property, QT_TR_NOOP("* any string, _ any character"));
    connect(searchBox, &QLineEdit::textChanged, this, [this] { RunCommand([this] { onSearchTextChanged(); }); });

    struct Button {
        QToolButton** slot;
        const char* name;
        int left;
        ButtonGlyph glyph;
        const char* hint;
    };
    const Button buttons[] = {
        {&searchSourceButton, "searchSourceButton", 240, ButtonGlyph::SearchSource, QT_TR_NOOP("Search in source language")},
        {&searchTargetButton, "searchTargetButton", 272, ButtonGlyph::SearchTarget, QT_TR_NOOP("Search in target language")},
        {&bookmarkPushButton, "bookmarkPushButton", 536, ButtonGlyph::SetBookmark, QT_TR_NOOP("Set bookmark here")},
        {&bookmarkPopButton, "bookmarkPopButton", 568, ButtonGlyph::BackToBookmark, QT_TR_NOOP("Go back to last bookmark")},
    };
    for (const Button& b : buttons) {
        auto* t = new QToolButton(surface);
        t->setObjectName(QString::fromLatin1(b.name));
        t->setGeometry(b.left, 304, 25, 25);
        t->setIcon(MakeButtonIcon(b.glyph));
        t->setIconSize(QSize(18, 18));
        // A screen reader names the button as its tooltip does.
        FixedText(t, "toolTip", b.hint);
        FixedText(t, "accessibleName", b.hint);
        t->setFocusPolicy(Qt::NoFocus);
        *b.slot = t;
    }
    connect(searchSourceButton, &QToolButton::clicked, this, [this] { RunCommand([this] { onSearchSource(); }); });
    connect(searchTargetButton, &QToolButton::clicked, this, [this] { RunCommand([this] { onSearchTarget(); }); });

    exactWordsCheckBox = new FocusFramed<QCheckBox>(QPalette::WindowText, QString(), surface);
    FixedText(exactWordsCheckBox, "text", QT_TR_NOOP("Exact words"));
    exactWordsCheckBox->setObjectName(QStringLiteral("exactWordsCheckBox"));
    exactWordsCheckBox->setGeometry(304, 312, 97, 17);
    exactWordsCheckBox->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11));
    {
        // White words on the green, the box itself as an enabled one is
        // drawn: its tick keeps the Text colour on the Base colour.
        QPalette p = exactWordsCheckBox->palette();
        p.setColor(QPalette::WindowText, kSilver);
        exactWordsCheckBox->setPalette(p);
    }
    exactWordsCheckBox->setChecked(st.ExactWords);
    connect(exactWordsCheckBox, &QCheckBox::toggled, this, [this](bool on) { st.ExactWords = on; });
}

void MainWindow::BuildMenus() {
    fileMenu = menuBar()->addMenu(QString());
    FixedText(fileMenu, "title", QT_TR_NOOP("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    newAction = AddMenuItem(fileMenu, "newAction", QT_TR_NOOP("&New..."));
    newAction->setShortcut(QKeySequence::New);
    openAction = AddMenuItem(fileMenu, "openAction", QT_TR_NOOP("&Open..."));
    openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveAction = AddMenuItem(fileMenu, "saveAction", QT_TR_NOOP("&Save"));
    saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAsAction = AddMenuItem(fileMenu, "saveAsAction", QT_TR_NOOP("Save &As..."));
    saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    exportAction = AddMenuItem(fileMenu, "exportAction", QT_TR_NOOP("&Export..."));
    importAction = AddMenuItem(fileMenu, "importAction", QT_TR_NOOP("&Import..."));
    importDefinitionsAction = AddMenuItem(fileMenu, "importDefinitionsAction", QT_TR_NOOP("Import &Definitions..."));
    synchronizeAction = AddMenuItem(fileMenu, "synchronizeAction", QT_TR_NOOP("S&ynchronize..."));
    propertiesAction = AddMenuItem(fileMenu, "propertiesAction", QT_TR_NOOP("Set &Properties..."));
    stayOnTopAction = AddMenuItem(fileMenu, "stayOnTopAction", QT_TR_NOOP("Stay on &Top"));
    stayOnTopAction->setCheckable(true);
    listenToClipboardAction = AddMenuItem(fileMenu, "listenToClipboardAction", QT_TR_NOOP("&Listen to Clipboard"));
    listenToClipboardAction->setCheckable(true);
    exitAction = AddMenuItem(fileMenu, "exitAction", QT_TR_NOOP("E&xit"));

    editMenu = menuBar()->addMenu(QString());
    FixedText(editMenu, "title", QT_TR_NOOP("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    // One checkable item switches editing on and off; editOffAction is its
    // other half for the code, not shown in the menu.
    editOnAction = AddMenuItem(editMenu, "editOnAction", QT_TR_NOOP("&Edit Entries"));
    editOnAction->setCheckable(true);
    editOnAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    editOffAction = new QAction(this);
    FixedText(editOffAction, "text", QT_TR_NOOP("Stop Editing"));
    editOffAction->setObjectName(QStringLiteral("editOffAction"));
    editOffAction->setCheckable(true);
    editOffAction->setChecked(true);
    undoAction = AddMenuItem(editMenu, "undoAction", QT_TR_NOOP("&Undo"));
    undoAction->setEnabled(false);
    // A shortcut of a disabled item does nothing: Ctrl+Z undoes only while
    // the change log holds entries, as the menu item does.
    undoAction->setShortcut(QKeySequence::Undo);
    insertRecordAction = AddMenuItem(editMenu, "insertRecordAction", QT_TR_NOOP("&Insert Record"));
    insertRecordAction->setEnabled(false);
    insertRecordAction->setShortcut(QKeySequence(Qt::Key_Insert));
    deleteRecordAction = AddMenuItem(editMenu, "deleteRecordAction", QT_TR_NOOP("&Delete Record"));
    deleteRecordAction->setEnabled(false);
    deleteRecordAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    aboutAction = menuBar()->addAction(QString());
    FixedText(aboutAction, "text", QT_TR_NOOP("&About..."));
    aboutAction->setObjectName(QStringLiteral("aboutAction"));

    const std::pair<QAction*, void (MainWindow::*)()> commands[] = {
        {newAction, &MainWindow::onNew},
        {openAction, &MainWindow::onOpen}, {saveAction, &MainWindow::onSave}, {saveAsAction, &MainWindow::onSaveAs},
        {exportAction, &MainWindow::onExport},    {exitAction, &MainWindow::onExit},
        {propertiesAction, &MainWindow::onProperties}, {aboutAction, &MainWindow::onAbout},
    };
    for (const auto& [action, handler] : commands) {
        connect(action, &QAction::triggered, this, [this, h = handler] { RunCommand([this, h] { (this->*h)(); }); });
    }
}

void MainWindow::BuildPopupMenu() {
    rowMenu = new QMenu(this);
    rowMenu->setObjectName(QStringLiteral("rowMenu"));
    rowMenu->setToolTipsVisible(true);
    // Qt menus have no column break; a separator sets the lookups apart from
    // the editing items instead.
    rowMenu->addSeparator()->setObjectName(QStringLiteral("lookupbreak"));
    googleAction = AddMenuItem(rowMenu, "googleAction", QT_TR_NOOP("&Google"));
}

void MainWindow::WatchWheel(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

}  // namespace vadrel
