// When the merge of fetched updates counts as saved: a sync killed at any
// moment of its save, then other writers of the dictionary, then a sync, all
// against a real FTP server; the note a killed save leaves, read on its own;
// and the settings file's encoding kept by every writer of it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FtpServer.h"
#include "TestUtil.h"
#include "exchange/Exchange.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"
#include "text/TextEncoding.h"

namespace fs = std::filesystem;
using namespace vadrel;
using vadrel::test::FtpServerProcess;
using vadrel::test::HavePyftpdlib;
using vadrel::test::ReadFile;
using vadrel::test::RunTool;
using vadrel::test::TempDir;
using vadrel::test::ToolRun;
using vadrel::test::WriteFile;

namespace {

const std::string kEmail = "jaan.tamm@mail2.ee";

// One 84-byte record of a binary dictionary.
std::string Record(const std::string& source, const std::string& destination) {
    std::string rec(kBinaryRecordSize, '\0');
    rec.replace(0, source.size(), source);
    rec.replace(kBinarySourceWidth, destination.size(), destination);
    return rec;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string NoteOf(const std::string& settings) { return IniFile(settings).ReadString("Update", "Merging", ""); }

// How many records of a binary dictionary are exactly this entry.
int CountRecords(const std::string& bytes, const std::string& source, const std::string& destination) {
    const std::string want = Record(source, destination);
    int n = 0;
    for (std::size_t at = 0; at + kBinaryRecordSize <= bytes.size(); at += kBinaryRecordSize)
        if (bytes.compare(at, kBinaryRecordSize, want) == 0) ++n;
    return n;
}

// The files a write in progress or an interrupted one leaves beside its
// target.
std::vector<std::string> WriteLeftovers(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.front() == '.') found.push_back(name);
    }
    return found;
}

class ExchangeCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePyftpdlib())
            GTEST_SKIP() << "pyftpdlib is missing from /usr/bin/python3 (Debian package python3-pyftpdlib)";
        fs::create_directories(root_.Path() / "incoming");
        fs::create_directories(root_.Path() / "pub" / "updates");
    }
    fs::path Updates() const { return root_.Path() / "pub" / "updates"; }

    TempDir root_;
};

// The other writers that may come between a killed sync and the next one.
struct OtherWriters {
    const char* name;
    std::vector<std::string> commands;  // vadrel-tool arguments; DICT and OTHER stand for the files
};

std::string Expand(std::string command, const TempDir& dir) {
    for (const auto& [word, file] : {std::pair{std::string("DICT"), std::string("en_et.wb")},
                                     std::pair{std::string("OTHER"), std::string("other.txt")}}) {
        for (std::size_t at; (at = command.find(word)) != std::string::npos;)
            command.replace(at, word.size(), Quoted(dir.File(file)));
    }
    return command;
}

// A sync killed at any moment of its merge and save, then other writers of
// the dictionary (a merge of another file, a conversion of the dictionary
// onto itself), then a sync: every update is merged exactly once (policy 2
// would add a second "!!!" variant for a second merge), none is lost, the
// other writers' changes stay, and the note is gone.
TEST_F(ExchangeCommitTest, KilledSaveThenOtherWritersThenSyncMergesEachUpdateOnce) {
    const std::string dictBytes = Record("cat", "kass") + Record("hen", "kana");
    const std::string settings = "[Global]\r\nDicver=4\r\nUpdatepolicy=2\r\n";
    WriteFile((Updates() / "en_et.5").string(), "cat\tkiisu\r\n");
    WriteFile((Updates() / "en_et.6").string(), "dog\tkoer\r\ncat\tmiisu\r\n");
    auto prepare = [&](const TempDir& dir) {
        WriteFile(dir.File("en_et.wb"), dictBytes);
        WriteFile(dir.File("en_et.ini"), settings);
        WriteFile(dir.File("other.txt"), "owl\tkull\r\n");
    };
    FtpServerProcess server(root_.Path());
    auto sync = [&](const TempDir& dir) {
        return "sync " + Quoted(dir.File("en_et.wb")) + " --server " + server.Host() + " --dir /pub/updates --email " +
               kEmail;
    };

    const OtherWriters writers[] = {
        {"none", {}},
        {"merge", {"merge DICT OTHER"}},
        {"convert onto itself", {"convert DICT DICT"}},
        {"convert, then merge", {"convert DICT DICT", "merge DICT OTHER"}},
    };
    // What each writer gives after a sync that nobody killed.
    std::vector<std::string> expected;
    for (const OtherWriters& w : writers) {
        TempDir reference;
        prepare(reference);
        ASSERT_EQ(RunTool(sync(reference)).status, 0);
        for (const std::string& c : w.commands) ASSERT_EQ(RunTool(Expand(c, reference)).status, 0) << c;
        expected.push_back(ReadFile(reference.File("en_et.wb")));
        ASSERT_EQ(CountRecords(expected.back(), "cat!!!", "miisu"), 1) << w.name;
    }

    const char* const moments[] = {
        "merged 6",         // merged in memory, nothing noted
        "written en_et.ini",   // the note on its way into the settings file
        "noted",             // noted; the dictionary not yet written
        "written en_et.wb",    // the new dictionary whole beside the old one
        "sealed",            // the note names the new content, not yet in place
        "replaced en_et.wb",   // the new content in place, nothing committed
        "saved",             // the same, seen from the sync
        "committed",         // Dicver raised, the update files not yet deleted
    };
    for (const char* moment : moments) {
        for (std::size_t k = 0; k < std::size(writers); ++k) {
            SCOPED_TRACE(std::string(moment) + ", then " + writers[k].name);
            TempDir dir;
            prepare(dir);
            const std::string killed = std::string("VADREL_TEST_KILL_AT='") + moment + "' '" +
                                       VADREL_KILLABLE_TOOL_PATH + "' " + sync(dir) + " >/dev/null 2>&1";
            const int rc = std::system(killed.c_str());
            ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 128 + SIGKILL) << "not killed: " << rc;

            for (const std::string& c : writers[k].commands)
                ASSERT_EQ(RunTool(Expand(c, dir)).status, 0) << c;
            const ToolRun again = RunTool(sync(dir));
            EXPECT_EQ(again.status, 0) << again.out;

            const std::string result = ReadFile(dir.File("en_et.wb"));
            EXPECT_EQ(result, expected[k]);
            EXPECT_EQ(CountRecords(result, "cat!!!", "miisu"), 1);
            EXPECT_EQ(CountRecords(result, "dog", "koer"), 1);
            EXPECT_EQ(IniFile(dir.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 6);
            EXPECT_EQ(NoteOf(dir.File("en_et.ini")), "");
            EXPECT_FALSE(fs::exists(dir.File("en_et.5")));
            EXPECT_FALSE(fs::exists(dir.File("en_et.6")));
            EXPECT_EQ(WriteLeftovers(dir.Path()), std::vector<std::string>{});
        }
    }
}

// ---------------------------------------------------------------------------
// The note a killed save leaves, and what the next exchange makes of it.

struct NoteCase {
    const char* name;
    // What happened after the note: the exchange's own save, other writes
    // of the dictionary, a note of an older program instead.
    std::function<void(MainState& saver, const TempDir& dir)> after;
    int32_t dicverBefore = 4;
    bool committed;
};

std::string TextDictionaryOf(const MainState& s) {
    std::string text;
    for (int32_t i = 0; i < s.entries.Count(); ++i) text += s.entries.Get(i) + "\r\n";
    return text;
}

TEST(FinishNotedMerge, CommitsOnlyWhenTheDictionaryHoldsTheSealedContent) {
    // The exchange's own save, as the tool and the window make it: the note
    // first, then the save, which seals it; the commit after it is missed.
    const auto exchangeSave = [](MainState& s, const TempDir&) {
        NoteMergeBeingSaved(s, 6);
        ASSERT_TRUE(WriteTextDictionary(s, s.CurrentFile));
    };
    const NoteCase cases[] = {
        {"noted, never saved", [](MainState& s, const TempDir&) { NoteMergeBeingSaved(s, 6); }, 4, false},
        {"saved by the exchange", exchangeSave, 4, true},
        {"saved, then written again with the same content",
         [&](MainState& s, const TempDir& dir) {
             exchangeSave(s, dir);
             WriteFileAtomically(s.CurrentFile, ReadFile(s.CurrentFile));
         },
         4, true},
        {"saved, then another writer's content",
         [&](MainState& s, const TempDir& dir) {
             exchangeSave(s, dir);
             WriteFileAtomically(s.CurrentFile, ReadFile(s.CurrentFile) + "owl\tkull\r\n");
         },
         4, false},
        {"noted, then another writer's save of the old content",
         [](MainState& s, const TempDir&) {
             NoteMergeBeingSaved(s, 6);
             WriteFileAtomically(s.CurrentFile, "cat\tkass\r\n");
         },
         4, false},
        {"sealed, then the dictionary replaced by other content",
         [](MainState& s, const TempDir&) {
             NoteMergeBeingSaved(s, 6);
             // The save stops after sealing: its content never takes the place.
             s.BeforeDictionaryReplaced = [hook = s.BeforeDictionaryReplaced](const std::string& p,
                                                                              const std::string& f) {
                 hook(p, f);
                 throw IoError(p, "stopped");
             };
             EXPECT_THROW(WriteTextDictionary(s, s.CurrentFile), IoError);
             WriteFileAtomically(s.CurrentFile, "cat\tkass\r\n");
         },
         4, false},
        {"an older program's note, the dictionary replaced since",
         [](MainState& s, const TempDir&) {
             IniFile ini(s.SettingsFile);
             ini.WriteString("Update", "Merging", "4 6 " + FileStamp(s.CurrentFile));
             ini.UpdateFile();
             WriteFileAtomically(s.CurrentFile, "cat\tkass\r\n");
         },
         4, false},
        {"an older program's note after Dicver was raised",
         [](MainState& s, const TempDir&) {
             IniFile ini(s.SettingsFile);
             ini.WriteString("Update", "Merging", "4 6 " + FileStamp(s.CurrentFile));
             ini.WriteInteger("Global", "Dicver", 6);
             ini.UpdateFile();
         },
         6, true},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MainState s;
        s.CurrentFile = dir.File("en_et.wbt");
        s.SettingsFile = dir.File("en_et.ini");
        WriteFile(s.CurrentFile, "cat\tkass\r\n");
        WriteFile(s.SettingsFile, "[Global]\r\nDicver=4\r\n[Update]\r\nServer=ftp.example.ee\r\n");
        WriteFile(dir.File("en_et.5"), "dog\tkoer\r\n");
        WriteFile(dir.File("en_et.6"), "owl\tkull\r\n");
        ReadTextDictionary(s, s.CurrentFile);
        s.Dicver = 4;
        int32_t merged = 0;
        ApplyLocalUpdates(s, merged);
        ASSERT_EQ(merged, 6);
        ASSERT_EQ(TextDictionaryOf(s), "cat\tkass\r\ndog\tkoer\r\nowl\tkull\r\n");
        c.after(s, dir);

        MainState next;
        next.CurrentFile = s.CurrentFile;
        next.SettingsFile = s.SettingsFile;
        next.Dicver = c.dicverBefore;
        FinishNotedMerge(next);
        EXPECT_EQ(next.Dicver, c.committed ? 6 : 4);
        EXPECT_EQ(IniFile(s.SettingsFile).ReadInteger("Global", "Dicver", 0), c.committed ? 6 : 4);
        // The note goes; the section's other keys stay.
        EXPECT_EQ(NoteOf(s.SettingsFile), "");
        EXPECT_EQ(IniFile(s.SettingsFile).ReadString("Update", "Server", ""), "ftp.example.ee");
        EXPECT_EQ(fs::exists(dir.File("en_et.5")), !c.committed);
        EXPECT_EQ(fs::exists(dir.File("en_et.6")), !c.committed);
    }
}

// A note left by one save is not sealed by a later save of a dictionary read
// anew: only the save that noted it may say which content holds the merge.
TEST(FinishNotedMerge, ADictionaryReadAnewDoesNotSealAnOldNote) {
    TempDir dir;
    MainState s;
    s.CurrentFile = dir.File("en_et.wbt");
    s.SettingsFile = dir.File("en_et.ini");
    WriteFile(s.CurrentFile, "cat\tkass\r\n");
    WriteFile(s.SettingsFile, "[Global]\r\nDicver=4\r\n");
    WriteFile(dir.File("en_et.5"), "dog\tkoer\r\n");
    s.Dicver = 4;
    NoteMergeBeingSaved(s, 5);
    s.entries.Clear();
    ReadTextDictionary(s, s.CurrentFile);
    ASSERT_TRUE(WriteTextDictionary(s, s.CurrentFile));
    EXPECT_EQ(NoteOf(s.SettingsFile), "v2 4 5 -");
    FinishNotedMerge(s);
    EXPECT_EQ(s.Dicver, 4);
    EXPECT_TRUE(fs::exists(dir.File("en_et.5")));
}

// ---------------------------------------------------------------------------
// The settings file's encoding.

struct EncodingCase {
    const char* name;
    IniEncoding encoding;
    std::string lookup;  // a lookup's name, UTF-8, beyond ASCII
};

std::string Encoded(const std::string& utf8, IniEncoding encoding) {
    switch (encoding) {
        case IniEncoding::kUtf8: return "\xEF\xBB\xBF" + utf8;
        case IniEncoding::kUtf16Le: return "\xFF\xFE" + Utf8ToUtf16(utf8, false);
        case IniEncoding::kUtf16Be: return "\xFE\xFF" + Utf8ToUtf16(utf8, true);
        case IniEncoding::kCp1252: break;
    }
    return Utf8ToCp1252(utf8);
}

// The settings file as SaveSettingsValues writes it for the values it holds,
// so that only the keys a writer changes may differ.
std::string SettingsText(int dicver, const std::string& lookup, const std::string& update) {
    return "[Global]\r\nDicver=" + std::to_string(dicver) +
           "\r\nUpdatepolicy=1\r\nBookmark=0\r\nEdit=0\r\nClipboard=0\r\nOnTop=0\r\n\r\n"
           "[Source]\r\nLangName=English\r\nFontName=Verdana\r\nFontSize=10\r\nCharSet=0\r\n\r\n"
           "[Destination]\r\nLangName=Estonian\r\nFontName=Verdana\r\nFontSize=10\r\nCharSet=0\r\n\r\n"
           "[WWW]\r\n" +
           lookup + "=http://www.eki.ee/dict/ies/\r\n\r\n" + update;
}

// Every writer of the settings file (the sync, a merge that finds a killed
// sync's note, the window's settings) writes it back in its own encoding:
// byte for byte as it was apart from the keys it changes.
TEST_F(ExchangeCommitTest, EveryWriterKeepsTheSettingsFilesEncoding) {
    const EncodingCase encodings[] = {
        {"UTF-8", IniEncoding::kUtf8, "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
        {"UTF-16 LE", IniEncoding::kUtf16Le, "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
        {"UTF-16 BE", IniEncoding::kUtf16Be, "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
        {"Windows-1252", IniEncoding::kCp1252, "S\xC3\xB5nastik"},
    };
    WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n");
    FtpServerProcess server(root_.Path());
    struct Writer {
        const char* name;
        std::string before;  // the [Update] section the file starts with
        int dicverAfter;
        std::function<void(const TempDir&)> run;
    };
    const Writer writers[] = {
        {"sync", "", 5,
         [&](const TempDir& dir) {
             const ToolRun r = RunTool("sync " + Quoted(dir.File("en_et.wb")) + " --server " + server.Host() +
                                       " --dir /pub/updates --email " + kEmail);
             EXPECT_EQ(r.status, 0) << r.out;
         }},
        {"merge after a killed sync's note", "[Update]\r\nMerging=v2 4 5 -\r\n\r\n", 4,
         [](const TempDir& dir) {
             WriteFile(dir.File("other.txt"), "owl\tkull\r\n");
             EXPECT_EQ(RunTool("merge " + Quoted(dir.File("en_et.wb")) + " " + Quoted(dir.File("other.txt"))).status,
                       0);
         }},
        {"the window's settings", "", 4,
         [](const TempDir& dir) {
             MainState s;
             s.SettingsFile = dir.File("en_et.ini");
             LoadSettingsValues(s);
             SaveSettingsValues(s);
         }},
    };
    for (const EncodingCase& e : encodings) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(e.name) + ", " + w.name);
            TempDir dir;
            WriteFile(dir.File("en_et.wb"), Record("cat", "kass"));
            WriteFile(dir.File("en_et.ini"), Encoded(SettingsText(4, e.lookup, w.before), e.encoding));
            w.run(dir);
            EXPECT_EQ(ReadFile(dir.File("en_et.ini")), Encoded(SettingsText(w.dicverAfter, e.lookup, ""), e.encoding));
        }
    }
}

}  // namespace
