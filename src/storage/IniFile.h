// The INI files a dictionary's settings are kept in (its .ini, which the
// update exchange reads and notes in too), read and written back without
// losing anything a user wrote by hand in them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace vadrel {

// An integer as the settings file holds it: decimal with an optional sign, or
// hexadecimal after "0x"/"0X" (the bits of up to eight digits, so 0xFFFFFFFF
// is -1); blanks around it are allowed. False when the text is not one.
bool ParseIniInteger(std::string_view text, int32_t& value);

// Whether two section or key names are the same for the settings file:
// equal without regard to letter case, Windows-1252 letters included.
bool SameIniName(std::string_view a, std::string_view b);

// The encodings a settings file may come in: the code page itself, or a
// Unicode encoding that starts with its byte-order mark.
enum class IniEncoding { kCp1252, kUtf8, kUtf16Le, kUtf16Be };

// An INI file held whole in memory. Section and key names match without
// regard to letter case (Windows-1252 letters included); a value is the rest
// of its line after the first "=". Blanks and tabs around a key and around a
// value are not part of them. Lines end at CR LF, LF or a lone CR; a byte 26
// at the very end (an old editor's end mark) is not part of the text, and a
// line of such marks alone counts as blank.
// Sections and keys the program does not know are kept. Written back as each
// section's header, its key lines in order and one empty line, with CR LF
// line ends; a line that was not changed is written back exactly as it was
// read.
//
// A file that starts with a UTF-8 or UTF-16 byte-order mark is read in that
// encoding, its values converted to the code page, and written back in the
// same encoding with its mark; lines not changed keep even the characters
// the code page cannot hold.
//
// Nothing a user wrote by hand is lost on the way back: lines before the
// first header come out first, without a header; comment lines (";" or "#")
// and lines without "=" stay where they were; a section that appears twice
// is joined into its first appearance. Only blank lines are not kept, since
// the writer puts one after every section.
class IniFile {
public:
    IniFile() = default;
    // Loads the file when it exists; a missing file gives an empty one.
    explicit IniFile(std::string path);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal after "0x"/"0X" (when longer than two
    // characters); anything else gives def.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // Any integer other than 0 is true; not an integer gives def.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // The key names of a section in file order. A line without "=" counts
    // as a key with an empty name and no value; comment lines do not count.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Each key line of a section in file order with its own value, so that
    // keys of the same name keep their own values; hasValue is false for a
    // line without "=".
    struct KeyValue {
        std::string key;
        std::string value;
        bool hasValue = false;
    };
    std::vector<KeyValue> ReadSectionValues(std::string_view section) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Writes the value of the occurrence-th line (counting from 0) of the key
    // in the section, so that keys of the same name each keep their own
    // line; a line is added when the section has fewer.
    void WriteStringAt(std::string_view section, std::string_view key, std::size_t occurrence,
                       std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Takes every line of the key out of the section, and the section
    // itself when nothing else is left in it (its comment lines count as
    // something). False when the key was not there.
    bool RemoveKey(std::string_view section, std::string_view key);
    // Adds an empty section at the end unless it exists.
    void EnsureSection(std::string_view section) { SectionFor(section); }

    // The whole content as it would be written, in the code page.
    std::string Text() const;
    // The bytes UpdateFile writes: Text() in the file's own encoding.
    std::string Bytes() const;
    IniEncoding Encoding() const { return encoding_; }
    // Parses the bytes of a file: detects a byte-order mark, then Parse.
    void Load(std::string_view bytes);
    void Parse(std::string_view text);
    // Writes the content back to the file it was loaded from, atomically.
    void UpdateFile() const;

    const std::string& Path() const { return path_; }

private:
    struct Line {
        std::string key;    // or the whole line when it has no "="
        std::string value;
        bool hasValue = false;
        bool comment = false;
        // The line as read (UTF-8 for a Unicode file); written back as it is
        // until the program changes the value.
        std::string raw;
        bool keepRaw = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        bool headerless = false;  // the lines before the first header
        std::string rawHeader;    // as read, like Line::raw
    };
    void ParseLines(std::string_view text, bool unicode);
    std::string Render(bool unicode) const;
    const Section* FindSection(std::string_view section) const;
    const Line* Find(std::string_view section, std::string_view key) const;
    Section& SectionFor(std::string_view section);

    std::string path_;
    std::vector<Section> sections_;
    // Where each named section stands in sections_, by its case-folded
    // name: a file of many sections is read in time linear in its size.
    std::unordered_map<std::string, std::size_t> byName_;
    IniEncoding encoding_ = IniEncoding::kCp1252;
};

}  // namespace vadrel
