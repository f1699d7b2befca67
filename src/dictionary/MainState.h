// The dictionary in memory: the entries, the view on them (which rows are
// shown), the change log, the open dictionary's settings and the hooks back to
// whoever shows it. Everything the window and the tool do to a dictionary works
// on this state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "collation/CollatedList.h"

namespace vadrel {

// An entry as the rows show it: a source of at most 30 bytes and a
// destination of at most 52 (a wide dictionary's rows: the whole fields).
struct EntryRecord {
    static constexpr std::size_t kSourceWidth = 30;
    static constexpr std::size_t kDestinationWidth = 52;
    std::string Source;
    std::string Destination;
    bool operator==(const EntryRecord&) const = default;
};

// The destination that marks an entry without a translation.
inline constexpr const char* kUndefinedMarker = "???";

// A font as the settings file keeps it (typeface, size, character set) plus
// the attributes the font dialog may set for the running program.
struct FontDesc {
    std::string Name;
    int Size = 10;  // points
    int CharSet = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    uint32_t Color = 0;  // 0xRRGGBB
    bool operator==(const FontDesc&) const = default;
};

// A bookmark remembers the entry that was the first row shown when it was
// set, so that inserts, deletes and merges before it do not move it onto
// another word; the row itself is what the settings file keeps.
struct Bookmark {
    int32_t Row = 0;     // the first row shown when it was set (or read)
    std::string Entry;   // the entry in that row then; empty when none is known
    bool operator==(const Bookmark&) const = default;
};

// Kinds of dictionary file: the classic binary (.wb) and text (.wbt) ones,
// and the wide text form (.wdt).
enum : uint8_t { kNoFile = 0, kBinaryFile = 1, kTextFile = 2, kWideTextFile = 3 };

// The two kinds of dictionary. A classic one holds Windows-1252 bytes in
// fields of 30/52 bytes (31/53 in a .wb, 32/52 in a .wbt); a wide one holds
// UTF-8 text of any script, each field up to kMaxWideFieldBytes, and a
// translation may hold several lines (a real LF between them).
enum class DictionaryKind : uint8_t { Classic, Wide };

// The language a wide dictionary is taken to be in when none is named.
inline constexpr const char* kDefaultSourceLanguage = "en";

// Everything the main window knows about the open dictionary that is not a
// widget. The window, the command-line tool and the tests all work on it; the
// hooks let the core ask the window for the things only it can do.
struct MainState {
    MainState();  // entries with its designed properties and profile 1

    CollatedList entries;

    // Classic or wide; a wide dictionary's entries list orders by its
    // source language (entries.SetWide). Change it with SetDictionaryKind
    // (or the conversions of storage/WideFiles.h), not by hand.
    DictionaryKind Kind = DictionaryKind::Classic;
    bool IsWide() const { return Kind == DictionaryKind::Wide; }
    // BCP 47 codes of a wide dictionary's languages: the source orders the
    // entries; the target is for whoever shows or looks up translations
    // (empty when not known). Classic dictionaries leave them as they are.
    std::string SourceLanguage = kDefaultSourceLanguage;
    std::string TargetLanguage;

    std::string CurrentFile;
    uint8_t FileKind = kNoFile;
    // The comment lines a text dictionary begins with (a maintainer's note
    // of source, licence, date), each with its CR LF, and the blank lines
    // between them; written back at the head of the file when the
    // dictionary is saved as text.
    std::string TextHeader;
    int32_t Dicver = 0;
    int32_t TopIndex = -1;
    int32_t LastIndex = -1;
    int32_t DefinedCount = 0;
    // Bytes at the end of the .wb file read last that make no whole record:
    // not read, so a save leaves them out. Whoever loads says so.
    long long TrailingBytes = 0;
    // Lines of the text dictionary read last that were not read, as
    // "FILE:LINE: reason": one with a NUL inside a field, and what a byte 26
    // before the file's end cut off. A save leaves them out: whoever loads
    // says so, and the window does not save over that file.
    std::vector<std::string> ReadRefusals;
    bool Modified = false;
    bool Busy = false;
    bool Refreshing = false;
    int32_t SelectedRow = 0;
    // How many rows the window shows (ten, or more in a taller window).
    int32_t RowCount = 10;
    // The highest TopIndex that still fills every row: max(LastIndex -
    // RowCount + 1, 0).
    int32_t LastTopIndex() const { return LastIndex - RowCount + 1 > 0 ? LastIndex - RowCount + 1 : 0; }
    std::string CopiedRecord;
    std::string SearchPattern;
    std::string SearchSubject;
    // The changes since the last merge, newest last, as undo takes them
    // back. The first JournaledUndo of them are in the journal already.
    std::vector<std::string> UndoLog;
    std::size_t JournaledUndo = 0;
    // Changes for the journal that are not in UndoLog: the reversals of
    // journaled changes that undo took back, and changes a merge took out of
    // reach of undo. The journal gets them, then UndoLog's unjournaled
    // entries, when the dictionary is next saved.
    std::vector<std::string> JournalPending;
    std::vector<Bookmark> Bookmarks;
    std::vector<std::string> WebUrls;
    std::vector<std::string> WebNames;
    int32_t ReadCount = 0, ChangedCount = 0, CoveredCount = 0, NewCount = 0;
    // Lines a merge refused ("FILE:LINE: reason": a control byte inside a
    // field, a byte 26 that cut the file short); merges add to it, whoever
    // shows them empties it.
    std::vector<std::string> MergeRefusals;

    // Settings of the open dictionary.
    FontDesc SourceFont{"Times New Roman", 12, 0};
    FontDesc DestFont{"MS Sans Serif", 8, 0};
    std::string SourceLangName;
    std::string DestLangName;
    int32_t UpdatePolicy = 1;
    int32_t BookmarkIndex = 0;
    bool ExportEmpty = true;
    std::string SettingsFile;

    // Ticks of the menu items that the settings file keeps.
    bool EditMode = false;         // Edit > on
    bool ListenClipboard = false;  // File > Listen to clipboard
    bool ListenSelection = false;  // File > Look up the mouse selection
    bool StayOnTop = false;        // File > Stay on top

    // "Exact words" check box.
    bool ExactWords = true;

    // Lets pending window messages run during long loops.
    std::function<void()> ProcessMessages;
    // Asked between slices of a search pass; false stops the pass where it
    // is, with the view as it was. Unset, a pass runs to its end.
    std::function<bool()> KeepSearching;
    // Redraws the ten rows from TopIndex (and the counters).
    std::function<void()> RefreshRows;
    // Redraws only the counters.
    std::function<void()> ShowCounters;
    // A plain message box with the application title.
    std::function<void(const std::string&)> ShowMessage;
    // Called by a save of the dictionary once the new content is whole on
    // the disk, just before it takes the file's place, with the path saved
    // to and the content's fingerprint (FileFingerprint): the exchange notes
    // there which content holds its merge.
    std::function<void(const std::string& path, const std::string& fingerprint)> BeforeDictionaryReplaced;

    void LetMessagesRun() const {
        if (ProcessMessages) ProcessMessages();
    }
    void Refresh() const {
        if (RefreshRows) RefreshRows();
    }
    void Counters() const {
        if (ShowCounters) ShowCounters();
    }
    void Message(const std::string& text) const {
        if (ShowMessage) ShowMessage(text);
    }
};

}  // namespace vadrel
