// The main window: the rows of entries, the search box and buttons, the
// menus, over the dictionary in memory. It turns the user's actions into
// operations of the core and shows their results; its code is split over the
// MainWindow*.cpp files by concern (listed below).
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/FindAll.h"
#include "dictionary/History.h"
#include "dictionary/MainState.h"
#include "storage/UserFiles.h"
#include "widgets/Dialogs.h"

class QAction;
class QCheckBox;
class QDockWidget;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMimeData;
class QProgressBar;
class QScrollBar;
class QSettings;
class QTimer;
class QToolButton;

namespace vadrel {

class WelcomePanel;
class DictionaryLock;
class FtpClient;
class Speaker;
class WordFinder;

// The main window. The dictionary and everything about it that is not a
// widget lives in the core's MainState (State()); this class builds the
// window on it and turns its events into the core's operations.
//
// The class is split over files by concern:
//   MainWindow.cpp          construction, layout, menus, error report
//   MainWindowStart.cpp     StartUp, Open, Save, export, closing, save prompt
//   MainWindowBrowser.cpp   rows, counters, scroll bar, wheel, search box, marker
//   MainWindowKeys.cpp      the keys of the search box and the rows
//   MainWindowSearch.cpp    the two search buttons
//   MainWindowSettings.cpp  settings file, fonts, edit mode, lookup items,
//                       properties and About dialogs
//   MainWindowEditing.cpp   in-place editing, undo, the rows' pop-up commands
//   MainWindowOptions.cpp   bookmarks, stay on top, clipboard listening
//   MainWindowWeb.cpp       web lookups
//   MainWindowMerge.cpp     import, import definitions, update exchange
//   MainWindowLayout.cpp    the controls' places for the window's size, the
//                       number of rows, the window's place between runs
//   MainWindowStatus.cpp    the status bar, what the counters count, the
//                       names a screen reader gives the controls
//   MainWindowCopy.cpp      copying a translation or an entry, looking up
//                       the mouse selection
//   MainWindowFindAll.cpp   the list of every hit, the next and previous
//                       hit, the keyboard to the search box
//   MainWindowSpeech.cpp    reading the marked word or translation aloud
//   MainWindowRecent.cpp    the dictionaries opened last, reopening the last
//   MainWindowHistory.cpp   the history of looked-up words, Back and Forward
//   MainWindowFavourites.cpp favourites, their marks, flash-card export
// Editing, Options, Web, Merge and the files after Status each have a
// Setup... function, called at the end of construction, that connects the
// widgets of its concern.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // startFolder: where the start looks for the dictionary. Empty means the
    // current folder, and the dictionary's name then stays relative to it.
    explicit MainWindow(Dialogs& dialogs, QString startFolder = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start: finds and reads the dictionary, its settings, and shows the
    // first rows. Separate from construction so that a test can prepare the
    // answers to the questions it asks. A file named here (the command
    // line's) is opened instead of looking in the start folder; if it cannot
    // be read, that is reported and the window stays without a dictionary.
    void StartUp(const QString& file = {});
    // The folder the Open dialog shows when the start finds no dictionary
    // and nothing was opened before: the installed sample.
    void SetFirstOpenFolder(const QString& folder) { firstOpenFolder_ = folder; }

    MainState& State() { return st; }
    const MainState& State() const { return st; }
    Dialogs& Questions() { return dialogs_; }

    // Runs one command; an error escaping it is shown in a message box with
    // its own message and the window goes on. Returns false after an error.
    bool RunCommand(const std::function<void()>& command);
    // A plain message box with the application title.
    void ShowMessage(const QString& text);

    // File commands (MainWindowStart.cpp).
    void onOpen();
    // File > New: an empty dictionary under a name the user gives, set up
    // in the properties dialog as a dictionary without settings is.
    void onNew();
    // The welcome over the empty window, and its removal once a dictionary
    // is shown (MainWindowWelcome.cpp).
    void ShowWelcome();
    void HideWelcome();
    // The sample dictionary installed with the program; empty when none is.
    QString InstalledSample() const;
    void onSave();
    void onSaveAs();
    void onExport();
    void onExit();
    // Asks whether to save unsaved changes: Yes saves them (as Save does,
    // or with intoItsOwnFile straight into the open file in its own format,
    // as after an update merge), No leaves them unsaved, Cancel (or a save
    // that did not happen) returns false. A caller that then drops the list
    // discards them.
    bool QuerySave(bool intoItsOwnFile = false);
    // A request to stop from the system (SIGTERM, SIGINT): whatever modal
    // dialog is open is answered as Cancel, a search pass stops, and once
    // the window's own event loop is back the window closes the ordinary
    // way, save question included.
    void StopRequested();
    // The window title: the dictionary's file name, the modified mark while
    // there are unsaved changes, and the program's name.
    void ShowTitle();

    // The view (MainWindowBrowser.cpp).
    void RefreshRows();
    void ShowCounters();
    void SetScrollMaximum();  // LastTopIndex()
    void onScroll();
    void onMouseWheel(int delta);
    void onSearchTextChanged();
    void onRowEntered(QLineEdit* edit);
    void onRowMousePressed(QLineEdit* edit, Qt::MouseButton button, const QPoint& pos);
    int RowOf(const QLineEdit* edit) const;  // 1..RowCount, 0 for none
    // The row marker stands beside the selected row (State().SelectedRow),
    // the row the row commands act on, and is hidden when there is none.
    void PlaceRowMarker();
    bool IsSourceEdit(const QLineEdit* edit) const;

    // The keyboard (MainWindowKeys.cpp). Each returns true when it used the key.
    bool searchBoxKey(QKeyEvent* key);
    bool rowKey(QLineEdit* edit, QKeyEvent* key);
    // Whether key is the shortcut of one of the window's enabled menu items,
    // which the window claims before a line edit's own key bindings.
    bool IsWindowShortcut(const QKeyEvent* key) const;
    // Puts top in row 1 as far as the list allows, as the scroll bar would.
    void MoveView(int32_t top);
    // Gives the keyboard focus to row r's source or destination edit.
    void FocusRow(int r, bool destination);

    // Search (MainWindowSearch.cpp). A pass lets the window paint between
    // slices, shows the busy cursor, and stops at Escape.
    void onSearchSource(SearchDirection direction = SearchDirection::Forward);
    void onSearchTarget(SearchDirection direction = SearchDirection::Forward);
    bool PassRunning() const { return passRunning_; }
    // Stops a running pass at its next slice; the view stays as it was.
    void StopPass() { stopPass_ = passRunning_; }

    // Settings and dialogs (MainWindowSettings.cpp).
    void LoadSettings();
    void SaveSettings();
    void ApplySourceFont(const FontDesc& font);
    void ApplyDestFont(const FontDesc& font);
    void SetEditMode(bool on);
    void ShowLanguageNames();
    void onProperties();
    void onAbout();

    // Window options (MainWindowOptions.cpp).
    void ApplyStayOnTop();
    void JoinClipboardChain();   // first step of the start
    void LeaveClipboardChain();  // first step of closing

    // Web lookups (MainWindowWeb.cpp): the handler of the settings' lookup items.
    void onLookupItem(int tag);

    // --- Editing, window options and lookups ---------------------------
    // In-place editing and undo (MainWindowEditing.cpp). Checkable menu items
    // have flipped their own tick when these run.
    void onEditOn();
    void onEditOff();
    void onSourceEdited(QLineEdit* edit);
    void onTargetEdited(QLineEdit* edit);
    // Stores a row edit's text into its entry (cut to the field's width) and
    // logs it; nothing when the edit holds no entry or editing is off.
    std::optional<EntryRecord> StoreRowText(QLineEdit* edit, bool destination);
    void onDeleteRecord();
    void onInsertRecord();
    void onUndo();
    void onRowMenuShown();
    void onRowCopy();
    void onRowPaste();
    void onRowDelete();
    void onRowInsert();
    // undoAction is enabled exactly while the change log holds entries.
    void EnableUndo();
    // The system's beep; a test counts beeps by setting BeepHook.
    void Beep();
    std::function<void()> BeepHook;
    QAction* rowCopyAction = nullptr;
    QAction* rowPasteAction = nullptr;
    QAction* rowDeleteAction = nullptr;
    QAction* rowInsertAction = nullptr;

    // Window options (MainWindowOptions.cpp).
    void onStayOnTop();
    void onListenToClipboard();
    void onSetBookmark();  // set bookmark here
    void onBackToBookmark();  // go back to last bookmark
    void ClipboardChanged();

    // Web lookups (MainWindowWeb.cpp).
    void onGoogle();
    void OpenWebLookup(const std::string& word, const std::string& templ);
    // The selected text of clickedEdit, or its whole text.
    std::string ClickedWord() const;
    // --------------------------------------------------------------------

    // Size and layout (MainWindowLayout.cpp). The window opens with a client
    // area of 618 x 345 and ten rows where the screen holds that; in a
    // wider window the translation column takes the extra width, in a
    // taller one more rows are shown. The rows are as high as their fonts
    // need.
    void LayOutSurface();
    int RowHeight() const;
    // A row's text longer than the row shows its beginning, and the whole
    // of it as the row's tooltip.
    void ShowWholeTextTip(QLineEdit* edit);
    // The rows and the search box take a new font's height.
    void RowFontsChanged();
    // Restores the window's size, position and maximised state from
    // placement, and keeps them there when the window closes.
    void KeepPlacement(std::unique_ptr<QSettings> placement);
    void SavePlacement();

    // The status bar's editing and read-only states (MainWindowStatus.cpp).
    void ShowWindowState();

    // Merging and the update exchange (MainWindowMerge.cpp).
    void onImport();
    void onImportDefinitions();
    void onSynchronize();
    // Makes the update exchange's FTP client; a test puts a fake here.
    std::function<std::unique_ptr<FtpClient>()> FtpFactory;

    // Copying (MainWindowCopy.cpp): the marked row's translation, or its
    // source and translation with a TAB between, to the system clipboard as
    // the program's own copy.
    void onCopyTranslation();
    void onCopyEntry();
    // The mouse selection (X11's primary selection) changed.
    void SelectionChanged();
    QAction* copyTranslationAction = nullptr;     // Edit menu, Ctrl+Shift+C
    QAction* rowCopyTranslationAction = nullptr;  // the rows' pop-up menu
    QAction* rowCopyEntryAction = nullptr;
    QAction* lookUpSelectionAction = nullptr;     // File menu, beside listenToClipboardAction

    // Finding (MainWindowFindAll.cpp). Find all lists every entry the two
    // search buttons would stop at for the search box's text; F3 and
    // Shift+F3 go to the next and previous hit of the last search.
    void onFindAll();
    void onFindNext();
    void onFindPrevious();
    void onFocusSearchBox();
    // The k-th line of the list of hits chosen: the view goes to its entry,
    // which is marked.
    void onFindAllHitChosen(int k);
    // Entry i shown in the rows (in row 1 where the list allows) and marked.
    void GoToEntry(int32_t i);
    const std::vector<FindAllHit>& FindAllHits() const { return findAllHits_; }
    QMenu* searchMenu = nullptr;
    QAction* findAllAction = nullptr;       // Ctrl+Shift+F
    QAction* findNextAction = nullptr;      // F3
    QAction* findPreviousAction = nullptr;  // Shift+F3
    QAction* focusSearchAction = nullptr;   // Ctrl+F
    QDockWidget* findAllDock = nullptr;
    QListView* findAllList = nullptr;
    QLabel* findAllCountLabel = nullptr;
    QProgressBar* findAllProgress = nullptr;

    // Reading aloud (MainWindowSpeech.cpp): the marked row's source, or its
    // translation when the keyboard is in the translation column (from the
    // pop-up menu: the column clicked).
    void onSpeak(bool fromRowMenu);
    // The speaker to use; unset, the program's eSpeak NG speaker is made on
    // first use. A test puts a fake here.
    void SetSpeaker(Speaker* speaker) { speaker_ = speaker; }
    QAction* speakAction = nullptr;     // Edit menu, Ctrl+Shift+R
    QAction* rowSpeakAction = nullptr;  // the rows' pop-up menu

    // Items whose shortcuts the window claims before a line edit's own key
    // bindings, besides the File and Edit menus' own.
    std::vector<QAction*> claimedShortcuts;

    // The widgets.
    // Every row made so far; the first RowCount of them are shown.
    std::vector<QLineEdit*> sourceEdits;
    std::vector<QLineEdit*> targetEdits;
    QLineEdit* searchBox = nullptr;
    QLabel* sourceHeading = nullptr;
    QLabel* targetHeading = nullptr;
    QLabel* searchCaption = nullptr;
    QLabel* positionLabel = nullptr;
    QLabel* rowMarker = nullptr;  // the bullet beside the row that has the keyboard
    QLabel* entryCountLabel = nullptr;
    QLabel* definedCountLabel = nullptr;
    QLabel* editStateLabel = nullptr;  // in the status bar: editing or browsing
    QLabel* readOnlyLabel = nullptr;   // in the status bar while read-only, with why
    QScrollBar* scrollBar = nullptr;
    QToolButton* searchSourceButton = nullptr;
    QToolButton* searchTargetButton = nullptr;
    QToolButton* bookmarkPushButton = nullptr;
    QToolButton* bookmarkPopButton = nullptr;
    QCheckBox* exactWordsCheckBox = nullptr;
    QWidget* surface = nullptr;  // the client area
    QLineEdit* clickedEdit = nullptr;  // the row edit last pressed with a mouse button
    // Marks the row the search box's text matches and suggests words for
    // one the dictionary lacks (WordFinder.cpp).
    WordFinder* finder = nullptr;

    QMenu* fileMenu = nullptr;
    QAction* newAction = nullptr;
    // Shown while the start left the window without a dictionary.
    WelcomePanel* welcomePanel = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* exportAction = nullptr;
    QAction* importAction = nullptr;
    QAction* importDefinitionsAction = nullptr;
    QAction* synchronizeAction = nullptr;
    QAction* propertiesAction = nullptr;
    QAction* stayOnTopAction = nullptr;
    QAction* listenToClipboardAction = nullptr;
    QAction* exitAction = nullptr;
    QMenu* editMenu = nullptr;
    QAction* editOnAction = nullptr;
    QAction* editOffAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* insertRecordAction = nullptr;
    QAction* deleteRecordAction = nullptr;
    QAction* aboutAction = nullptr;

    // The rows' pop-up menu: the editing items go before googleAction, the
    // settings' lookup items (lookupAction_0, lookupAction_1, ...) after it.
    QMenu* rowMenu = nullptr;
    QAction* googleAction = nullptr;
    std::vector<QAction*> lookupActions;

    // The file dialogs keep their settings between uses.
    FileDialogState newDialog;
    FileDialogState openDialog;
    FileDialogState saveDialog;
    FileDialogState exportDialog;

    // --- Recent dictionaries, history and favourites --------------------
    // Kept in the program's own files (storage/UserFiles.h), never in a
    // dictionary's settings file.
    // The dictionaries opened last (MainWindowRecent.cpp).
    QMenu* openRecentMenu = nullptr;
    // Opens path as Open does, after the question about unsaved changes; a
    // dictionary that is no longer there leaves the list, with a message.
    void OpenRecent(const QString& path);
    const RecentDictionaries& Recent() const { return recent_; }
    // The history of looked-up words (MainWindowHistory.cpp).
    QMenu* historyMenu = nullptr;
    QAction* historyBackAction = nullptr;
    QAction* historyForwardAction = nullptr;
    QAction* clearHistoryAction = nullptr;
    QAction* exportHistoryAction = nullptr;
    void onHistoryBack();
    void onHistoryForward();
    void onClearHistory();
    void onExportHistory();
    // The search box's word joins the history: after a pause in typing
    // (historyPauseMs), at Enter, or at once when a test asks.
    void SettleSearchWord();
    int historyPauseMs = 1500;
    const History& WordHistory() const { return history_; }
    // Favourites (MainWindowFavourites.cpp).
    QMenu* favouritesMenu = nullptr;
    QAction* favouriteAction = nullptr;
    QAction* exportFavouritesAction = nullptr;
    // Marks or unmarks the marked row's entry as a favourite.
    void onToggleFavourite();
    void onExportFavourites();
    // Favourites by source word (UTF-8), in the order they were marked.
    const std::vector<std::string>& Favourites() const { return favourites_; }
    // The rows' favourite marks, after the rows or the favourites changed.
    void ShowFavouriteMarks();
    // --------------------------------------------------------------------

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A change of the interface's language gives every text again.
    void changeEvent(QEvent* event) override;

private:
    // A text set when the window is built: object's property gets the
    // translation of english, and gets it again when the interface's
    // language changes (english marked with QT_TR_NOOP where it stands).
    void FixedText(QObject* object, const char* property, const char* english);
    struct FixedTextPlace {
        QPointer<QObject> object;
        QByteArray property;
        const char* english;
    };
    std::vector<FixedTextPlace> fixedTexts_;
    // A menu item named name, captioned english through FixedText.
    QAction* AddMenuItem(QMenu* menu, const char* name, const char* english);
    // The file dialogs' titles and filters the window keeps between commands.
    void NameFileDialogs();
    // Every text in the interface's language, after it changed.
    void RetranslateTexts();
    void BuildRows();
    void AddRow();  // makes the row after the last one made
    void NameRow(int r);  // the row's edits for a screen reader
    void BuildStatusBar();
    void ConnectRowEditing(QLineEdit* source, QLineEdit* target);
    // Sizes the window for the default client area, as far as the screen
    // holds it, and sets the smallest size the controls fit in.
    void OpenAtDefaultSize();
    int MinimumRows() const;
    QSize FrameAllowance() const;
    QSize MinimumSurfaceSize() const;
    int SearchBoxHeight() const;
    std::unique_ptr<QSettings> placement_;
    void BuildLabels();
    void BuildSearchArea();
    void BuildMenus();
    void BuildPopupMenu();
    void WatchWheel(QWidget* root);

    // The reading part of the start and of Open, and what follows it.
    void ReadDictionary(const std::string& name, uint8_t kind);
    // isNew: a dictionary just created, whose settings are set up afresh
    // even where a settings file of the same name lies beside it.
    void ShowReadDictionary(const std::string& name, bool isNew = false);
    void RestoreBookmark();
    void StartOnFile(const QString& file);
    // True when target may be written: it does not exist, it is the open
    // dictionary's own file, or the user agreed to replace it.
    bool MayReplace(const std::string& target);
    // The open dictionary goes before another is read or made: its
    // unsaved changes (declined by then) and its entries.
    void DropOpenDictionary();
    // After another dictionary was read (or, isNew, made empty): the search
    // box emptied, the rows, title and settings shown, editing off and the
    // keyboard in the search box.
    void ShowOtherDictionary(const std::string& name, bool isNew);
    // The file and format a save dialog's answer names: the extension typed
    // decides, else the filter chosen (1 binary, 2 text) with its extension.
    static uint8_t ChosenKind(const std::string& chosen, int filterIndex, std::string& target);
    bool IsOpenFile(const std::string& target) const;
    // Writes the whole list (every entry, whatever the export setting) to
    // target in its format, the journal's new changes first; on success
    // the changes count as saved and merged updates are committed. False
    // when nothing was written.
    bool SaveTo(const std::string& target, uint8_t kind);
    // The Save As dialog, offering the open dictionary's name and format;
    // why says in a message first why it is asked (empty: nothing).
    bool SaveAsCommand(const QString& why);
    // Save without asking where when the open file can take it.
    bool SaveCommand();
    // The open dictionary's file as this window read or last wrote it
    // (FileStamp), to see before a save whether another program changed it.
    void RecordDiskStamp();
    std::string diskStamp_;
    // Before the open dictionary's own file is written: when another program
    // changed it since, asks whether to write over it (Yes), save under
    // another name (No) or not save (Cancel).
    Answer AskIfChangedOnDisk();
    // Saves into the open dictionary's own file after that question, or
    // under another name when the user chose so.
    bool SaveIntoOpenFile(uint8_t kind);
    // Save As once target and kind are chosen: the checks, the save, and
    // the copy made the open dictionary.
    bool SaveAsFile(const std::string& target, uint8_t kind);
    // words.wb and words.wbt share words.ini, words.usr and words.lock:
    // false, after saying so, when target's other format lies beside it.
    bool SharesNothingWithOtherFormat(const std::string& target);
    // After the open dictionary was saved in its other format beside it:
    // its old file is kept under a name that opens nothing (old.bak).
    void SetOldFormatAside(const std::string& old);
    // Before a .wb is written (kind binary): counts the entries it would
    // cut (withEmpty: also those without a translation) and, when there are
    // any, asks whether to save them as a text dictionary instead (target
    // and kind become the .wbt), to save the .wb all the same, or not at
    // all (false). saving: the list is being saved (not exported), and a
    // text dictionary saved instead of the open .wb takes its place.
    bool AcceptBinaryCuts(std::string& target, uint8_t& kind, bool withEmpty, bool saving = false);
    // The entry whose source the user edited moves to its place in the
    // collation order once the edit ends, and the view follows it.
    void SettleEdit();
    int32_t editedEntry_ = -1;
    bool settling_ = false;
    // The dictionary was read only in part: it is never written over its
    // own file.
    bool partialRead_ = false;
    // The open dictionary is this window's to change while it holds its
    // lock. Another program holding it, or a file or folder the user may
    // not write, opens it read-only: why says readOnly_, and Save goes to
    // Save As.
    // Takes name's lock, before its read, for as long as it is open here.
    void TakeDictionary(const std::string& name);
    // Gives the lock back (nothing open, or another file to be opened).
    void ReleaseDictionary();
    // Says so when the open dictionary is read-only here, and why.
    void TellIfReadOnly();
    // A lock for writing target when it is not the file this window holds:
    // nullptr when the window's own lock covers it. Throws IoError naming
    // the holder when another program has it.
    std::unique_ptr<DictionaryLock> LockForWriting(const std::string& target);
    // name is the open dictionary now, held with lock (or the window's own
    // lock when lock is nullptr).
    void KeepLockOf(const std::string& name, std::unique_ptr<DictionaryLock> lock);
    // readOnly_ says so when the user may not write name or its folder.
    void CheckWritable(const std::string& name);
    // The file to open for chosen: the user's own copy when chosen is the
    // installed sample.
    QString UsersCopyOfSample(const QString& chosen);
    std::unique_ptr<DictionaryLock> lock_;
    // The name lock_ was taken for (empty: none).
    std::string lockedName_;
    QString readOnly_;
    // FileStamp of the file just before its last read.
    std::string readStamp_;
    // Update files merged by the exchange but not saved yet: the first save
    // that writes them commits the exchange (-1: none).
    int32_t pendingMerged_ = -1;
    // The properties dialog; newDictionary names a dictionary read without
    // a settings file, whose settings the dialog then sets up.
    void PropertiesCommand(const QString& newDictionary);
    void RebuildLookupItems();

    // The other concerns connect their widgets here.
    void SetupCopying();
    void SetupFindAll();
    void SetupSpeech();
    void SetupEditing();
    void SetupOptions();
    void SetupWebLookups();
    void SetupMerging();

    // The two merge commands, and the window's part after a merge.
    void ImportCommand(bool definitionsOnly);
    void AfterMerge();
    // The lines the merges refused (a control byte inside a field), in a
    // message: how many, and the first few with their file and line.
    void ShowMergeRefusals();

    void ReportError(const QString& message);

    QMetaObject::Connection clipboardWatch_;  // set while in the clipboard chain
    // The clipboard's text as the search box takes it: its first line,
    // without the blanks and punctuation round the word; empty when there
    // is nothing the search box could take.
    static QString ClipboardSearchText();
    // The same for any copied or selected data.
    static QString CopiedSearchText(const QMimeData* data);
    void ShowClipboardText(const QString& text);
    // Whether a row is being edited: a row edit has the window's keyboard
    // and editing is on.
    bool RowBeingEdited();
    // Ending the edit of a row shows the text that was copied meanwhile.
    void RowEditEnded();
    std::optional<QString> clipboardAfterEdit_;  // copied while a row was edited
    bool ownCopy_ = false;  // a row or the search box is copying to the clipboard
    // Puts text on the clipboard as the program's own copy.
    void CopyToClipboard(const QString& text);
    QMetaObject::Connection selectionWatch_;  // set while the mouse selection is looked up

    // The search F3 repeats: a button's, or the list of all hits.
    enum class LastSearch { None, Source, Target, All };
    LastSearch lastSearch_ = LastSearch::None;
    void RepeatSearch(SearchDirection direction);
    std::vector<FindAllHit> findAllHits_;
    std::vector<std::string> findAllEntries_;  // each hit's entry when it was found
    std::string findAllFile_;                  // the dictionary they were found in
    class FindAllModel* findAllModel_ = nullptr;
    // The column (source or translation) and text onSpeak would speak, and
    // the voice for it.
    struct SpeechRequest {
        std::string text;  // UTF-8
        std::string language;
    };
    std::optional<SpeechRequest> WhatToSpeak(bool fromRowMenu) const;
    Speaker& ActiveSpeaker();
    // Enables the speaking items for what they would speak now, with a
    // tooltip saying why where they cannot.
    void UpdateSpeechItems();
    Speaker* speaker_ = nullptr;

    // Runs one search pass (SearchSource or SearchTarget) with the window
    // kept painting and only Escape taken from the user.
    void RunPass(const std::function<void()>& pass);
    bool passRunning_ = false;
    bool stopPass_ = false;
    bool clipboardAfterPass_ = false;  // the clipboard changed during a pass
    bool closeAfterPass_ = false;      // a close was asked for during a pass

    // Cancels what keeps the window from closing, and closes it when
    // nothing does any more (StopRequested).
    void CloseWhenIdle();
    bool closeWhenIdle_ = false;

    // Recent dictionaries, history and favourites.
    void SetupRecent();
    void SetupHistory();
    void SetupFavourites();
    // name was read or made and is shown: it heads the recent list, and its
    // history and favourites are read.
    void DictionaryShown(const std::string& name);
    // The start without a file name and without one in the start folder:
    // opens the dictionary opened last if it is still there.
    bool ReopenLastDictionary();
    // Where Open starts while its dialog has no file name yet: the open
    // dictionary's folder, else the last one's.
    void OpenInRecentFolder();
    void ShowRecentMenu();
    void ShowHistoryMenu();
    void ShowFavouritesMenu();
    // The search box shows word, which History's place stands on.
    void ShowHistoryWord();
    void SaveHistory();
    void SaveFavourites();
    // Writes cards to a file the user chooses (title: the dialog's).
    void ExportCards(const std::vector<std::pair<std::string, std::string>>& cards, const QString& title);
    // The entry whose source is word (UTF-8), as the dictionary holds it;
    // nullopt when it has none.
    std::optional<EntryRecord> EntryFor(const std::string& word) const;
    RecentDictionaries recent_;
    History history_;
    std::vector<std::string> favourites_;
    std::string listsDictionary_;  // the absolute name history_ and favourites_ belong to
    QTimer* settleTimer_ = nullptr;
    bool showingHistoryWord_ = false;
    std::vector<QAction*> favouriteMarks_;  // one a row, added to the row while it is a favourite
    FileDialogState cardsDialog_;

    MainState st;
    Dialogs& dialogs_;
    QString startFolder_;
    QString firstOpenFolder_;
};

}  // namespace vadrel
