// Reading and writing a dictionary's settings file.

#include "storage/Settings.h"

#include <string>

#include "dictionary/DictionaryKind.h"
#include "dictionary/Editing.h"
#include "storage/IniFile.h"
#include "storage/IoError.h"
#include "messages/MessageLanguage.h"

namespace vadrel {

namespace {

void ReadFont(const IniFile& ini, const char* section, FontDesc& font) {
    font.Name = ini.ReadString(section, "FontName", "Verdana");
    // A size no row can show (a hand-edited FontSize=100000 draws every
    // row as empty boxes) is held to the sizes a row of text can take; 0 or
    // less leaves the font's own size.
    font.Size = ini.ReadInteger(section, "FontSize", 10);
    if (font.Size > kLargestFontSize) font.Size = kLargestFontSize;
    if (font.Size > 0 && font.Size < kSmallestFontSize) font.Size = kSmallestFontSize;
    font.CharSet = ini.ReadInteger(section, "CharSet", 0) & 0xFF;
}

void WriteFont(IniFile& ini, const char* section, const std::string& langName, const FontDesc& font) {
    ini.WriteString(section, "LangName", langName);
    ini.WriteString(section, "FontName", font.Name);
    ini.WriteInteger(section, "FontSize", font.Size);
    ini.WriteInteger(section, "CharSet", font.CharSet & 0xFF);
}

}  // namespace

void LoadSettingsValues(MainState& s) {
    const IniFile ini(s.SettingsFile);

    s.Dicver = ini.ReadInteger("Global", "Dicver", 0);
    s.UpdatePolicy = ini.ReadInteger("Global", "Updatepolicy", 0);
    // The bookmark becomes the first row shown; a negative one (a hand-edited
    // or damaged file) would make the rows read before the first entry, so it
    // counts as the top of the list.
    s.BookmarkIndex = ini.ReadInteger("Global", "Bookmark", 0);
    if (s.BookmarkIndex < 0) s.BookmarkIndex = 0;
    s.Bookmarks.push_back(Bookmark{s.BookmarkIndex, {}});

    s.EditMode = ini.ReadBool("Global", "Edit", false);
    s.ListenClipboard = ini.ReadBool("Global", "Clipboard", false);
    s.ListenSelection = ini.ReadBool("Global", "Selection", false);
    s.StayOnTop = ini.ReadBool("Global", "OnTop", false);

    s.SourceLangName = ini.ReadString("Source", "LangName", "English");
    ReadFont(ini, "Source", s.SourceFont);
    s.DestLangName = ini.ReadString("Destination", "LangName", "Estonian");
    ReadFont(ini, "Destination", s.DestFont);

    // A wide dictionary's languages; a classic one has none.
    if (s.IsWide()) {
        const std::string source = ini.ReadString("Source", "Language", "");
        if (PlausibleLanguageTag(source) && source != s.SourceLanguage)
            SetDictionaryKind(s, DictionaryKind::Wide, source);
        const std::string target = ini.ReadString("Destination", "Language", "");
        if (PlausibleLanguageTag(target)) s.TargetLanguage = target;
    }

    // Each line keeps its own address, so two lookups of the same name (or
    // several lines without "=") do not all show the first one's.
    s.WebNames.clear();
    s.WebUrls.clear();
    for (const IniFile::KeyValue& kv : ini.ReadSectionValues("WWW")) {
        s.WebNames.push_back(kv.key);
        s.WebUrls.push_back(kv.hasValue ? kv.value : std::string(kDefaultLookupUrl));
    }
}

void SaveSettingsValues(MainState& s) {
    if (s.SettingsFile.empty())
        throw IoError(Msg("settings file"), Msg("no dictionary is open, so there is no settings file to write"));
    IniFile ini(s.SettingsFile);

    ini.WriteInteger("Global", "Dicver", s.Dicver);
    ini.WriteInteger("Global", "Updatepolicy", s.UpdatePolicy);
    s.BookmarkIndex = s.Bookmarks.empty() ? 0 : BookmarkRow(s, s.Bookmarks.back());
    ini.WriteInteger("Global", "Bookmark", s.BookmarkIndex);
    ini.WriteBool("Global", "Edit", s.EditMode);
    ini.WriteBool("Global", "Clipboard", s.ListenClipboard);
    // Written once it was ever switched on: files that never had it keep
    // the keys they always had.
    if (s.ListenSelection || ini.ValueExists("Global", "Selection")) ini.WriteBool("Global", "Selection", s.ListenSelection);
    ini.WriteBool("Global", "OnTop", s.StayOnTop);

    WriteFont(ini, "Source", s.SourceLangName, s.SourceFont);
    WriteFont(ini, "Destination", s.DestLangName, s.DestFont);
    if (s.IsWide()) {
        ini.WriteString("Source", "Language", s.SourceLanguage);
        if (!s.TargetLanguage.empty()) ini.WriteString("Destination", "Language", s.TargetLanguage);
    }

    // A new file gets its lookup section even while there is no lookup yet,
    // so that a hand-added one has its place.
    ini.EnsureSection("WWW");
    // A lookup without a name came from a line without "=", which is still in
    // the file; writing it as "=address" would add a second lookup on the
    // next load, and another name-less one would then overwrite it.
    // Lookups whose names differ only in letter case (or are the same) each
    // go back to their own line: the k-th of a name to the k-th line of it.
    for (std::size_t n = 0; n < s.WebUrls.size() && n < s.WebNames.size(); ++n) {
        if (s.WebNames[n].empty()) continue;
        std::size_t occurrence = 0;
        for (std::size_t m = 0; m < n; ++m)
            if (SameIniName(s.WebNames[m], s.WebNames[n])) ++occurrence;
        ini.WriteStringAt("WWW", s.WebNames[n], occurrence, s.WebUrls[n]);
    }

    ini.UpdateFile();
}

}  // namespace vadrel
