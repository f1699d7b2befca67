#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/DictionaryLock.h"
#include "messages/ExchangeTexts.h"
#include "messages/MessageLanguage.h"
#include "text/TextEncoding.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

// Sets the message language for one test and puts English back after it.
class InLanguage {
public:
    explicit InLanguage(MessageLanguage language) { SetMessageLanguage(language); }
    ~InLanguage() { SetMessageLanguage(MessageLanguage::English); }
};

// Sets or clears environment variables for one test, restoring them after.
class Environment {
public:
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

TEST(MessageLanguage, LocaleNames) {
    const struct {
        const char* name;
        MessageLanguage language;
    } cases[] = {
        {"et", MessageLanguage::Estonian},          {"et_EE", MessageLanguage::Estonian},
        {"et_EE.UTF-8", MessageLanguage::Estonian}, {"et_EE.ISO-8859-15@euro", MessageLanguage::Estonian},
        {"et@euro", MessageLanguage::Estonian},     {"C", MessageLanguage::English},
        {"POSIX", MessageLanguage::English},        {"C.UTF-8", MessageLanguage::English},
        {"en_US.UTF-8", MessageLanguage::English},  {"", MessageLanguage::English},
        {"eti_XX", MessageLanguage::English},       {"fi_FI.UTF-8", MessageLanguage::English},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocaleName(c.name), c.language) << c.name;
}

// The first non-empty of LC_ALL, LC_MESSAGES and LANG counts, whether or
// not the system has that locale.
TEST(MessageLanguage, EnvironmentAsGettextReadsIt) {
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        MessageLanguage language;
    } cases[] = {
        {nullptr, nullptr, "et_EE.UTF-8", MessageLanguage::Estonian},
        {"", "", "et_EE.UTF-8", MessageLanguage::Estonian},
        {"C", nullptr, "et_EE.UTF-8", MessageLanguage::English},
        {nullptr, "et_EE", "en_US.UTF-8", MessageLanguage::Estonian},
        {"et_EE.UTF-8", "C", "C", MessageLanguage::Estonian},
        {nullptr, "POSIX", "et_EE.UTF-8", MessageLanguage::English},
        {nullptr, nullptr, nullptr, MessageLanguage::English},
    };
    for (const auto& c : cases) {
        Environment env;
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(LanguageOfEnvironment(), c.language)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(MessageLanguage, PlaceholdersTakeTheirArgumentsWhereverTheyStand) {
    const struct {
        const char* text;
        std::vector<std::string> args;
        const char* filled;
    } cases[] = {
        {"%1 of %2", {"a", "b"}, "a of b"},
        {"%2 / %1", {"a", "b"}, "b / a"},
        {"%1.%2 after %1.%3", {"en_et", "7", "5"}, "en_et.7 after en_et.5"},
        {"100%% of %1", {"x"}, "100% of x"},
        {"%3 missing", {"a"}, "%3 missing"},
        {"ends in %", {}, "ends in %"},
        // An argument is put in as it is, placeholders and all.
        {"%1 and %2", {"%2", "b"}, "%2 and b"},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> views(c.args.begin(), c.args.end());
        std::string filled;
        switch (views.size()) {
            case 0:
                filled = FillPlaceholders(c.text, {});
                break;
            case 1:
                filled = FillPlaceholders(c.text, {views[0]});
                break;
            case 2:
                filled = FillPlaceholders(c.text, {views[0], views[1]});
                break;
            default:
                filled = FillPlaceholders(c.text, {views[0], views[1], views[2]});
                break;
        }
        EXPECT_EQ(filled, c.filled) << c.text;
    }
}

TEST(MessageLanguage, MessagesFollowTheLanguage) {
    EXPECT_EQ(Msg("'%1' is not a dictionary file (extension .wb or .wbt)", "a.txt"),
              "'a.txt' is not a dictionary file (extension .wb or .wbt)");
    // A message the catalogue lacks stays English in Estonian too.
    InLanguage et(MessageLanguage::Estonian);
    EXPECT_EQ(Msg("'%1' is not a dictionary file (extension .wb or .wbt)", "a.txt"),
              "'a.txt' pole s\xC3\xB5nastikufail (laiend .wb v\xC3\xB5i .wbt)");
    EXPECT_EQ(Msg("no such message %1", 3), "no such message 3");
    // In the exchange's code page.
    EXPECT_EQ(MsgCp1252("Connecting to %1", "ftp.example.ee"), "\xDChendun serveriga ftp.example.ee");
}

// The exchange's and the merge's Estonian texts: word for word in Estonian,
// in English otherwise; other lines and every line end as they were.
TEST(MessageLanguage, ExchangeTextsFollowTheLanguage) {
    const std::string stats = std::string(kStatisticsHeading) + "\r\n" + kStatisticsRead + "12\r\n" + kStatisticsNew +
                              "3\r\n" + kStatisticsCovered + "0\r\n" + kStatisticsChanged + "9";
    const std::string broken = std::string(kExchangeBroken) + "\nen_et.4: the server closed the connection";
    const struct {
        MessageLanguage language;
        std::string message, shown;
    } cases[] = {
        {MessageLanguage::Estonian, stats, stats},
        {MessageLanguage::English, stats, "Statistics: \r\nread : 12\r\nnew : 3\r\nalready there : 0\r\nchanged : 9"},
        {MessageLanguage::Estonian, broken, broken},
        {MessageLanguage::English, broken, "Connection lost\nen_et.4: the server closed the connection"},
        {MessageLanguage::English, kExchangeUpToDate, "No updates. Your dictionary is as fresh as it can be!"},
        {MessageLanguage::English, std::string(kExchangeNoConnection) + "\r\n",
         "Update failed - cannot connect to the server.\r\n"},
        {MessageLanguage::English, "loetud : x", "loetud : x"},
        {MessageLanguage::English, "Uuendusi ei leitud!", "Uuendusi ei leitud!"},
    };
    for (const auto& c : cases) {
        InLanguage language(c.language);
        EXPECT_EQ(ShownExchangeText(c.message), c.shown) << c.message;
    }
}

namespace {

// One translation of po/et.po; a message that says a number has its plural
// too (else those are empty).
struct CatalogueEntry {
    std::string english, estonian;
    std::string englishPlural, estonianPlural;
};

// A PO file's quoted text with its escapes read.
std::string Unquote(const std::string& line, std::size_t from) {
    std::string text;
    for (std::size_t k = line.find('"', from) + 1; k < line.size() && line[k] != '"'; ++k) {
        if (line[k] != '\\') {
            text += line[k];
            continue;
        }
        const char e = line[++k];
        text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
    }
    return text;
}

// The translations of a PO file (no header, no obsolete entries), with
// their texts joined from their quoted lines.
std::vector<CatalogueEntry> ReadCatalogue(const std::string& path) {
    std::vector<CatalogueEntry> entries;
    std::istringstream in(ReadFile(path));
    std::string line, *into = nullptr;
    CatalogueEntry entry;
    const auto finish = [&] {
        if (!entry.english.empty()) entries.push_back(entry);
        entry = {};
    };
    while (std::getline(in, line)) {
        if (line.starts_with("msgid ")) {
            finish();
            into = &entry.english;
        } else if (line.starts_with("msgid_plural ")) {
            into = &entry.englishPlural;
        } else if (line.starts_with("msgstr ") || line.starts_with("msgstr[0] ")) {
            into = &entry.estonian;
        } else if (line.starts_with("msgstr[1] ")) {
            into = &entry.estonianPlural;
        } else if (line.starts_with("\"") && into != nullptr) {
            *into += Unquote(line, 0);
            continue;
        } else {
            into = nullptr;
        }
        if (into != nullptr) *into = Unquote(line, line.find(' '));
    }
    finish();
    return entries;
}

std::vector<CatalogueEntry> EstonianCatalogue() {
    return ReadCatalogue(std::string(VADREL_SOURCE_DIR) + "/po/et.po");
}

std::multiset<std::string> Placeholders(const std::string& text) {
    std::multiset<std::string> found;
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != '%') continue;
        if (text[k + 1] == '%')
            ++k;
        else if (text[k + 1] >= '1' && text[k + 1] <= '9')
            found.insert(text.substr(k, 2));
    }
    return found;
}

}  // namespace

// Whether the sources' messages all have their Estonian is checked by
// catalogue_test.sh (xgettext against po/et.po). Here: what the program
// finds in the compiled catalogue is po/et.po's text byte for byte, CR LF
// and quotes included, and English is the message itself.
TEST(MessageCatalogue, GivesEachTranslationOfThePoFile) {
    const auto catalogue = EstonianCatalogue();
    ASSERT_GT(catalogue.size(), 100u);  // the reading itself works
    std::size_t plurals = 0;
    for (const CatalogueEntry& e : catalogue) {
        const char *english = e.english.c_str(), *englishPlural = e.englishPlural.c_str();
        if (e.englishPlural.empty()) {
            {
                InLanguage et(MessageLanguage::Estonian);
                EXPECT_EQ(Translated(english), e.estonian) << english;
            }
            EXPECT_EQ(Translated(english), english) << "not the message itself: " << english;
            continue;
        }
        ++plurals;
        {
            InLanguage et(MessageLanguage::Estonian);
            EXPECT_EQ(TranslatedPlural(english, englishPlural, 1), e.estonian) << english;
            EXPECT_EQ(TranslatedPlural(english, englishPlural, 2), e.estonianPlural) << english;
        }
        EXPECT_EQ(TranslatedPlural(english, englishPlural, 1), english);
        EXPECT_EQ(TranslatedPlural(english, englishPlural, 2), englishPlural);
    }
    EXPECT_GT(plurals, 0u);
}

// A message that says a number takes the form its number asks for, in both
// languages (Estonian as English: singular for one alone).
TEST(MessageCatalogue, NumbersTakeTheirForm) {
    const char* const one = "%1 entry will not read back the same from the text file:";
    const char* const many = "%1 entries will not read back the same from the text file:";
    const struct {
        MessageLanguage language;
        unsigned long n;
        std::string said;
    } cases[] = {
        {MessageLanguage::English, 0, "0 entries will not read back the same from the text file:"},
        {MessageLanguage::English, 1, "1 entry will not read back the same from the text file:"},
        {MessageLanguage::English, 21, "21 entries will not read back the same from the text file:"},
        {MessageLanguage::Estonian, 0, "0 kirjet ei ole tekstifailist tagasi lugedes samad:"},
        {MessageLanguage::Estonian, 1, "1 kirje ei ole tekstifailist tagasi lugedes sama:"},
        {MessageLanguage::Estonian, 2, "2 kirjet ei ole tekstifailist tagasi lugedes samad:"},
        {MessageLanguage::Estonian, 21, "21 kirjet ei ole tekstifailist tagasi lugedes samad:"},
    };
    for (const auto& c : cases) {
        InLanguage language(c.language);
        EXPECT_EQ(MsgN(one, many, c.n, c.n), c.said) << c.n;
        EXPECT_EQ(MsgCp1252N(one, many, c.n, c.n), Utf8ToCp1252(c.said)) << c.n;
    }
}

// A translation uses each placeholder as often as its English, ends a line
// where the English does, and keeps a command's synopsis (the first line of
// its help, which a usage error repeats) as it is typed.
TEST(MessageCatalogue, TranslationsKeepPlaceholdersAndForm) {
    std::set<std::string> seen;
    for (const CatalogueEntry& e : EstonianCatalogue()) {
        const std::string &english = e.english, &estonian = e.estonian;
        EXPECT_TRUE(seen.insert(english).second) << "twice: " << english;
        EXPECT_EQ(Placeholders(estonian), Placeholders(english)) << english;
        EXPECT_EQ(estonian.ends_with('\n'), english.ends_with('\n')) << english;
        EXPECT_TRUE(IsUtf8(estonian)) << english;
        EXPECT_EQ(e.englishPlural.empty(), e.estonianPlural.empty()) << english;
        EXPECT_EQ(Placeholders(e.estonianPlural), Placeholders(e.englishPlural)) << english;
        EXPECT_EQ(e.estonianPlural.ends_with('\n'), e.englishPlural.ends_with('\n')) << english;
        const std::size_t firstLineEnd = english.find('\n');
        if (english.starts_with("vadrel-tool ") && firstLineEnd != std::string::npos &&
            firstLineEnd + 1 < english.size()) {
            EXPECT_EQ(estonian.substr(0, estonian.find('\n')), english.substr(0, english.find('\n')));
        }
    }
}

// The chosen language alone decides: gettext's own choice (LANGUAGE, the
// process's messages locale, whether the system has an Estonian locale)
// changes nothing, and the user's LANGUAGE is as it was once English is back.
TEST(MessageCatalogue, TheChosenLanguageGovernsTheLookup) {
    const char* const message = "Connecting to %1";
    const std::string estonian = "\xC3\x9Chendun serveriga %1";
    const struct {
        const char* language;  // LANGUAGE, or nullptr for none
        const char* messages;  // the process's LC_MESSAGES
    } cases[] = {
        {nullptr, "C"}, {nullptr, "POSIX"}, {nullptr, "C.UTF-8"}, {"", "C"},
        {"fi:en", "C"}, {"en_US", "C.UTF-8"}, {"et", "C"},
    };
    const std::string before = ::setlocale(LC_MESSAGES, nullptr);
    for (const auto& c : cases) {
        const std::string name = std::string(c.language ? c.language : "-") + " " + c.messages;
        Environment env;
        env.Set("LANGUAGE", c.language);
        ASSERT_NE(::setlocale(LC_MESSAGES, c.messages), nullptr) << name;
        for (int round = 0; round < 2; ++round) {  // and again after a change back
            {
                InLanguage et(MessageLanguage::Estonian);
                EXPECT_EQ(Translated(message), estonian) << name;
                EXPECT_EQ(MsgCp1252(message, "x"), "\xDChendun serveriga x") << name;
                EXPECT_STREQ(Translated(""), "") << name;
            }
            EXPECT_STREQ(Translated(message), message) << name;
            const char* now = std::getenv("LANGUAGE");
            EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt,
                      c.language ? std::optional<std::string>(c.language) : std::nullopt)
                << name;
        }
    }
    ::setlocale(LC_MESSAGES, before.c_str());
}

// Messages given on several threads at once, as the window's and the
// tool's work may: each its own Estonian.
TEST(MessageCatalogue, ThreadsLookUpTogether) {
    const auto catalogue = EstonianCatalogue();
    InLanguage et(MessageLanguage::Estonian);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (std::size_t k = static_cast<std::size_t>(t); k < catalogue.size(); k += 2)
                    if (catalogue[k].englishPlural.empty() &&
                        Translated(catalogue[k].english.c_str()) != catalogue[k].estonian)
                        ++wrong;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A program of the build (not installed) reads the build's catalogue.
TEST(MessageCatalogue, FoundInTheBuild) {
    const std::filesystem::path folder = MessageCatalogueFolder();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "et" / "LC_MESSAGES" / "vadrel.mo")) << folder;
}

namespace {

const char* const kEnglish = "LC_ALL=C";
const char* const kEstonian = "LC_ALL=et_EE.UTF-8";

vadrel::test::ToolResult RunIn(const char* locale, const std::vector<std::string>& args) {
    vadrel::test::RunOptions opt;
    opt.env = {locale, "VADREL_LOCK_WAIT=0"};
    return vadrel::test::Tool(args, opt);
}

}  // namespace

// The real tool in both locales on representative failures and a merge: the
// message in the locale's language, the exit status the same.
TEST(ToolMessages, FollowTheLocale) {
    TempDir dir;
    const std::string dict = dir.File("en_et.wbt"), update = dir.File("update.txt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(update, "dog\tkoer\r\ncat\tkass\r\n");
    const struct {
        std::string name;
        std::vector<std::string> args;
        bool fresh;  // the dictionary written anew before each run
        int status;
        std::string english, estonian;  // in standard output and error
    } cases[] = {
        {"a missing file", {"lookup", dir.File("missing.wb"), "cat"}, false, 1, "No such file", "No such file"},
        {"not a dictionary name",
         {"lookup", dir.File("notes.txt"), "cat"},
         false,
         2,
         "is not a dictionary file (extension .wb or .wbt)",
         "pole s\xC3\xB5nastikufail (laiend .wb v\xC3\xB5i .wbt)"},
        {"an unknown option",
         {"lookup", "--frobnicate", dict, "cat"},
         false,
         2,
         "unknown option --frobnicate",
         "tundmatu v\xC3\xB5ti --frobnicate"},
        {"an unknown command",
         {"frobnicate"},
         false,
         2,
         "unknown command 'frobnicate'",
         "tundmatu k\xC3\xA4sk 'frobnicate'"},
        {"an unreachable server",
         {"sync", dict, "--server", "127.0.0.1:1", "--email", "a@b.ee", "--dir", "/pub"},
         true,
         1,
         "Update failed - cannot connect to the server.",
         "Uuendus \xC3\xA4pardus - ei saa \xC3\xBChendust serveriga."},
        {"an unreachable server's summary",
         {"sync", dict, "--server", "127.0.0.1:1", "--email", "a@b.ee", "--dir", "/pub"},
         true,
         1,
         "sync: no connection to 127.0.0.1:1; nothing exchanged",
         "sync: \xC3\xBChendust serveriga 127.0.0.1:1 pole; midagi ei vahetatud"},
        {"a merge's statistics",
         {"merge", dict, update},
         true,
         0,
         "Statistics: \nread : 2\nnew : 1\nalready there : 1\nchanged : 0",
         "Statistika: \nloetud : 2\np\xC3\xA4ris uusi : 1\nkattus : 1\nmuutus : 0"},
        {"a command's help",
         {"merge", "--help"},
         false,
         0,
         "Merges each text FILE in turn",
         "Liidab iga tekstifaili FILE j\xC3\xA4rjest"},
    };
    // A dictionary another program is changing: the core's reason.
    DictionaryLock held(dir.File("held.wbt"), "vadrel");
    ASSERT_TRUE(held.TryLock());
    WriteFile(dir.File("held.wbt"), "cat\tkass\r\n");
    const struct {
        std::vector<std::string> args;
        std::string english, estonian;
    } locked = {{"merge", dir.File("held.wbt"), update}, "being changed by process", "seda muudab protsess"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, vadrel::test::ToolResult> runs;
        for (const char* locale : {kEnglish, kEstonian}) {
            if (c.fresh) WriteFile(dict, "cat\tkass\r\n");
            runs[locale] = RunIn(locale, c.args);
        }
        const auto& en = runs[kEnglish];
        const auto& et = runs[kEstonian];
        EXPECT_EQ(en.status, c.status) << en.out << en.err;
        EXPECT_EQ(et.status, c.status) << et.out << et.err;
        EXPECT_NE((en.out + en.err).find(c.english), std::string::npos) << en.out << en.err;
        EXPECT_NE((et.out + et.err).find(c.estonian), std::string::npos) << et.out << et.err;
        if (c.english != c.estonian)
            EXPECT_EQ((et.out + et.err).find(c.english), std::string::npos) << et.out << et.err;
    }
    const auto en = RunIn(kEnglish, locked.args);
    const auto et = RunIn(kEstonian, locked.args);
    EXPECT_EQ(en.status, 1);
    EXPECT_EQ(et.status, 1);
    EXPECT_NE(en.err.find(locked.english), std::string::npos) << en.err;
    EXPECT_NE(et.err.find(locked.estonian), std::string::npos) << et.err;
    // The core's reason reaches a terminal of an 8-bit code set in its bytes.
    EXPECT_NE(et.err.find("l\xC3\xB5petanud"), std::string::npos) << et.err;
    const auto latin = RunIn("LC_ALL=et_EE.ISO-8859-1", locked.args);
    EXPECT_NE(latin.err.find("l\xF5petanud"), std::string::npos) << latin.err;
}

// What programs read stays the same in every locale: the entries lookup and
// search print, an import's rejects file.
TEST(ToolMessages, MachineReadOutputIsTheSameInEveryLocale) {
    TempDir dir;
    const std::string dict = dir.File("d.wbt"), tsv = dir.File("in.tsv");
    WriteFile(dict, "cat\tkass\r\ndog\tkoer\r\n");
    WriteFile(tsv, "cat\tkass\ncat\tkass\nowl\t\xCE\xB1\n");
    const std::vector<std::vector<std::string>> commands = {
        {"lookup", dict, "cow"},
        {"search", dict, "*o*", "--source"},
        {"import-tsv", tsv, "-o", dir.File("out.wbt"), "--rejects", dir.File("rejects.txt")},
    };
    for (const auto& args : commands) {
        const auto en = RunIn(kEnglish, args);
        const std::string enRejects = ReadFile(dir.File("rejects.txt"));
        const auto et = RunIn(kEstonian, args);
        EXPECT_EQ(en.status, et.status) << args[0];
        EXPECT_EQ(ReadFile(dir.File("rejects.txt")), enRejects);
        if (args[0] != "import-tsv") EXPECT_EQ(en.out, et.out) << args[0];
    }
    // The reasons are codes, English in every locale.
    const std::string rejects = ReadFile(dir.File("rejects.txt"));
    EXPECT_NE(rejects.find("duplicate\tcat\tkass\t"), std::string::npos) << rejects;
    EXPECT_NE(rejects.find("not in the code page\towl\t"), std::string::npos) << rejects;
}

// Estonian letters reach a UTF-8 terminal as UTF-8, and a terminal of an
// 8-bit code set in its own bytes (Latin-1 and Windows-1252 alike for õ).
TEST(ToolMessages, EstonianLettersInTheTerminalsEncoding) {
    const struct {
        const char* locale;
        std::string word;
    } cases[] = {
        {"LC_ALL=et_EE.UTF-8", "s\xC3\xB5nastikufail"},
        {"LC_ALL=et_EE.ISO-8859-1", "s\xF5nastikufail"},
        {"LC_ALL=et_EE.ISO-8859-15", "s\xF5nastikufail"},
        {"LC_ALL=et_EE", "s\xF5nastikufail"},
    };
    for (const auto& c : cases) {
        const auto run = RunIn(c.locale, {"lookup", "notes.txt", "cat"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("'notes.txt' pole " + c.word), std::string::npos) << c.locale << ": " << run.err;
    }
}
