// Reading, changing and writing back INI files.

#include "storage/IniFile.h"

#include <limits>

#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "messages/MessageLanguage.h"
#include "text/Numbers.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// Windows-1252 letter case: ASCII, the Latin-1 block and the few capitals
// that code page keeps between 0x80 and 0x9F.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // The capitals lie 32 below their small letters here too. 0xD7 is the multiplication sign and
    // 0xF7 the division sign, which must not match as if they were one letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;  // S caron
        case 0x8C: return 0x9C;  // OE
        case 0x8E: return 0x9E;  // Z caron
        case 0x9F: return 0xFF;  // Y diaeresis
        default: return c;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool SameName(std::string_view a, std::string_view b) { return SameIniName(a, b); }

// The name as SameIniName compares it.
std::string Folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

}  // namespace

// Folding turns one byte into one byte, so names of different length cannot match. It must fold
// just as Folded does, or keys and sections would be matched by different rules.
bool SameIniName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (FoldCase(static_cast<unsigned char>(a[k])) != FoldCase(static_cast<unsigned char>(b[k]))) return false;
    return true;
}

bool ParseIniInteger(std::string_view text, int32_t& value) {
    text = TrimBlanks(text);
    // A bare "0x" has no digits and falls through to ParseDecimal, as does hexadecimal with a sign
    // in front.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string_view digits = text.substr(2);
        // Eight digits fill the 32 bits exactly, so the multiplication below cannot overflow.
        // Leading zeros count too: 0x000000001 has nine digits and is refused.
        if (digits.size() > 8) return false;
        uint32_t v = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        value = static_cast<int32_t>(v);
        return true;
    }
    return ParseDecimal(text, value);
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    if (!FileExists(path_)) return;
    // Read within its cap, also when the file grows while it is read.
    InputFile f(path_);
    const auto tooLarge = [this] {
        return IoError(path_, Msg("holds more than %1 bytes, more than any settings file needs; it is not read",
                                  kMaxSettingsBytes));
    };
    if (f.Size() > kMaxSettingsBytes) throw tooLarge();
    std::string bytes;
    char buf[1 << 16];
    while (const std::size_t n = f.Read(buf, sizeof buf)) {
        if (static_cast<long long>(bytes.size() + n) > kMaxSettingsBytes) throw tooLarge();
        bytes.append(buf, n);
    }
    Load(bytes);
}

// Both UTF-16 forms are turned into UTF-8 first, so ParseLines has only two kinds of text to
// handle. Text without a mark is taken as Windows-1252, even if its bytes would also be valid
// UTF-8.
void IniFile::Load(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        ParseLines(bytes.substr(kUtf8Mark.size()), true);
        encoding_ = IniEncoding::kUtf8;
    } else if (bytes.starts_with(kUtf16LeMark)) {
        ParseLines(Utf16ToUtf8(bytes.substr(kUtf16LeMark.size()), false), true);
        encoding_ = IniEncoding::kUtf16Le;
    } else if (bytes.starts_with(kUtf16BeMark)) {
        ParseLines(Utf16ToUtf8(bytes.substr(kUtf16BeMark.size()), true), true);
        encoding_ = IniEncoding::kUtf16Be;
    } else {
        Parse(bytes);
    }
}

void IniFile::Parse(std::string_view text) {
    ParseLines(text, false);
    encoding_ = IniEncoding::kCp1252;
}

// With unicode set, text is UTF-8: keys and values are stored converted to the code page, while
// raw and rawHeader keep the UTF-8 bytes. Render must therefore be called with the same flag, or
// kept lines and rebuilt lines would end up in different encodings within one output.
void IniFile::ParseLines(std::string_view text, bool unicode) {
    sections_.clear();
    byName_.clear();
    // Old editors close a file with byte 26. After the last line end it
    // makes a line of its own, which counts as blank below; right after the
    // last value it is not part of the value.
    while (!text.empty() && text.back() == 26) text.remove_suffix(1);
    Section* current = nullptr;
    std::string converted;
    while (!text.empty()) {
        // A line ends at CR LF, LF or a lone CR.
        const auto end = text.find_first_of("\r\n");
        const std::string_view original = text.substr(0, end);
        // In "a=1\r\nb=2" the CR is at 3, so next is first 4 and then 5, past the LF. A last line
        // without an end uses up the text.
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text.remove_prefix(next);

        std::string_view raw = original;
        if (unicode) {
            // The string lives outside the loop because raw and trimmed are views into it; the
            // next line overwrites it, so whatever a Line keeps is copied.
            converted = Utf8ToCp1252(original);
            raw = converted;
        }
        const std::string_view trimmed = TrimBlanks(raw);
        // A line of end marks alone counts as blank, wherever it stands, so
        // that it means the same once more lines follow it.
        if (trimmed.find_first_not_of('\x1A') == std::string_view::npos) continue;
        if (trimmed.front() == '[' && trimmed.back() == ']' && trimmed.size() >= 2) {
            // SectionFor may grow sections_ and move its elements, so current is taken anew at
            // each header and not used across one.
            current = &SectionFor(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
            if (current->rawHeader.empty() && current->lines.empty()) current->rawHeader = std::string(original);
            continue;
        }
        if (current == nullptr) {
            // This section is left out of byName_, so that lookups by name, even by an empty name,
            // do not reach it. It can only arise before any header and so stands first.
            sections_.push_back(Section{{}, {}, true, {}});
            current = &sections_.back();
        }
        Line line;
        const auto eq = raw.find('=');
        // Checked before the "=", so that ";a=1" stays a comment and cannot be found as a key
        // ";a".
        if (trimmed.front() == ';' || trimmed.front() == '#') {
            line.key = std::string(raw);
            line.comment = true;
        } else if (eq == std::string_view::npos) {
            line.key = std::string(raw);
        } else {
            // Split at the first "=" only: "a = b = c" gives the key "a" and the value "b = c".
            line.key = std::string(TrimBlanks(raw.substr(0, eq)));
            line.value = std::string(TrimBlanks(raw.substr(eq + 1)));
            line.hasValue = true;
        }
        line.raw = std::string(original);
        line.keepRaw = true;
        current->lines.push_back(std::move(line));
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
    const auto it = byName_.find(Folded(section));
    return it == byName_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section& IniFile::SectionFor(std::string_view section) {
    // The index given is the one the new section will have once it is pushed; a name already there
    // leaves the map as it was. The reference returned holds only until another section is added
    // or removed.
    const auto [it, added] = byName_.try_emplace(Folded(section), sections_.size());
    if (added) sections_.push_back(Section{std::string(section), {}, false, {}});
    return sections_[it->second];
}

// Where a key is repeated the first line wins. Lines without "=" and comments hold their text in
// key too, so hasValue must be checked as well as the name.
const IniFile::Line* IniFile::Find(std::string_view section, std::string_view key) const {
    const Section* sec = FindSection(section);
    if (sec == nullptr) return nullptr;
    for (const Line& line : sec->lines)
        if (line.hasValue && SameName(line.key, key)) return &line;
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const Line* line = Find(section, key);
    return line ? line->value : std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    const Line* line = Find(section, key);
    int32_t v = 0;
    return (line && ParseIniInteger(line->value, v)) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<IniFile::KeyValue> IniFile::ReadSectionValues(std::string_view section) const {
    std::vector<KeyValue> out;
    if (const Section* sec = FindSection(section)) {
        for (const Line& line : sec->lines) {
            if (line.comment) continue;
            if (line.hasValue)
                out.push_back({line.key, line.value, true});
            else
                out.push_back({});
        }
    }
    return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> names;
    for (KeyValue& kv : ReadSectionValues(section)) names.push_back(std::move(kv.key));
    return names;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return Find(section, key) != nullptr;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    WriteStringAt(section, key, 0, value);
}

void IniFile::WriteStringAt(std::string_view section, std::string_view key, std::size_t occurrence,
                            std::string_view value) {
    Section& sec = SectionFor(section);
    for (Line& line : sec.lines) {
        if (!line.hasValue || !SameName(line.key, key)) continue;
        // Counts down over the matching lines: with occurrence 1, the first match makes it 0 and
        // is passed over, and the second is written.
        if (occurrence-- > 0) continue;
        // An unchanged value keeps its line as the user wrote it.
        if (line.value != value) {
            line.value = std::string(value);
            // The line is rebuilt as key=value from here on, so blanks the user had around the "="
            // are dropped.
            line.keepRaw = false;
        }
        return;
    }
    // Added at the section's end, once, however far occurrence lies past the last match:
    // occurrence 5 with two such lines makes a third.
    sec.lines.push_back(Line{std::string(key), std::string(value), true, false, {}, false});
}

bool IniFile::RemoveKey(std::string_view section, std::string_view key) {
    const auto it = byName_.find(Folded(section));
    if (it == byName_.end()) return false;
    std::vector<Line>& lines = sections_[it->second].lines;
    const std::size_t before = lines.size();
    std::erase_if(lines, [&](const Line& line) { return line.hasValue && SameName(line.key, key); });
    if (lines.size() == before) return false;
    if (lines.empty() && !sections_[it->second].headerless) {
        // Erasing shifts the later sections down by one, so the indexes in byName_ are stale and
        // the map is built again. The headerless section stays out of it; its empty name would
        // otherwise take the place of a section written as "[]".
        sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
        byName_.clear();
        for (std::size_t k = 0; k < sections_.size(); ++k)
            if (!sections_[k].headerless) byName_.emplace(Folded(sections_[k].name), k);
    }
    return true;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Kept lines and headers are already in the output's encoding and are copied; only text built from
// name, key and value passes through put, which converts it. A new section a with the key b=1
// comes out as "[a]", "b=1" and an empty line.
std::string IniFile::Render(bool unicode) const {
    std::string out;
    const auto put = [&](std::string_view cp) { out += unicode ? Cp1252ToUtf8(cp) : std::string(cp); };
    for (const Section& sec : sections_) {
        if (!sec.headerless) {
            if (!sec.rawHeader.empty())
                out += sec.rawHeader;
            else
                put("[" + sec.name + "]");
            out += "\r\n";
        }
        for (const Line& line : sec.lines) {
            if (line.keepRaw)
                out += line.raw;
            else
                put(line.hasValue ? line.key + "=" + line.value : line.key);
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

std::string IniFile::Text() const {
    if (encoding_ == IniEncoding::kCp1252) return Render(false);
    // Kept lines are UTF-8 here, so the whole is rendered as UTF-8 and converted at the end;
    // Render(false) would mix them with code-page text.
    return Utf8ToCp1252(Render(true));
}

std::string IniFile::Bytes() const {
    switch (encoding_) {
        case IniEncoding::kUtf8: return std::string(kUtf8Mark) + Render(true);
        case IniEncoding::kUtf16Le: return std::string(kUtf16LeMark) + Utf8ToUtf16(Render(true), false);
        case IniEncoding::kUtf16Be: return std::string(kUtf16BeMark) + Utf8ToUtf16(Render(true), true);
        case IniEncoding::kCp1252: break;
    }
    // The blank line added below vanishes on reading, since ParseLines skips blank lines, so
    // repeated saving does not pile them up.
    std::string text = Render(false);
    // Code-page text that happens to begin with the bytes of a mark (the
    // file had a blank line before them) keeps a blank line in front, so
    // that it is not read as Unicode next time.
    if (text.starts_with(kUtf8Mark) || text.starts_with(kUtf16LeMark) || text.starts_with(kUtf16BeMark))
        text.insert(0, "\r\n");
    return text;
}

void IniFile::UpdateFile() const {
    if (path_.empty()) throw IoError(Msg("settings file"), Msg("no file name given to write to"));
    WriteFileAtomically(path_, Bytes());
}

}  // namespace vadrel
