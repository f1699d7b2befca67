#include <cstdio>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/Exchange.h"
#include "dictionary/FileIo.h"
#include "dictionary/IoError.h"
#include "dictionary/Paths.h"
#include "dictionary/Settings.h"
#include "net/CurlFtpClient.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText =
    "vadrel-tool sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
    "Runs the update exchange without a window, for scheduled use. The journal\n"
    "NAME.usr in DICT's folder is sent to /incoming on the server and deleted;\n"
    "the numbered update files NAME.N that follow DICT's Dicver are fetched into\n"
    "DICT's folder, merged into DICT in order and deleted; Dicver rises in the\n"
    "settings file (DICT with .ini) after each, and DICT is saved. The update\n"
    "files are looked for under DICT's own name, so DICT should be NAME.wb or\n"
    "NAME.wbt.\n"
    "  --email ADDRESS       your e-mail address: the anonymous login's password\n"
    "  --server HOST[:PORT]  the FTP server (port 21 when none is given)\n"
    "  --dir DIR             the server's update directory\n"
    "  --base NAME           base name of the exchanged files (default en_et)\n"
    "Without --server or --dir the keys Server and Directory of the section\n"
    "[Update] of the settings file are used, else the program's defaults.\n"
    "Each message of the exchange is printed on a line of its own, then a summary.\n"
    "Exit status: 0 done, 1 no connection or a file error, 2 bad usage.";

void PrintLine(const std::string& text) {
    WriteOut(text);
    WriteOut("\n");
}

std::string FolderOf(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

}  // namespace

int RunSync(const Args& args) {
    return RunGuarded("sync", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--server", "--dir", "--email", "--base"});
        RequireOperands(p, 1, 1);
        if (!p.Has("--email")) throw UsageError{"--email ADDRESS is required"};
        const std::string dict = p.positional[0];
        const std::string base = p.Value("--base", "en_et");
        if (base.empty() || base.find('/') != std::string::npos)
            throw UsageError{"bad base name '" + base + "'"};

        MainState s;
        s.ShowMessage = PrintLine;
        LoadDictionary(s, dict);
        s.SettingsFile = ChangeExt(dict, ".ini");
        if (FileExists(s.SettingsFile)) LoadSettingsValues(s);
        const ExchangeDefaults defaults = LoadExchangeDefaults(s.SettingsFile);

        if (std::filesystem::path(dict).stem().string() != base)
            std::fprintf(stderr,
                         "vadrel-tool sync: warning: update files %s.N are merged only into a dictionary "
                         "named %s.wb or %s.wbt\n",
                         base.c_str(), base.c_str(), base.c_str());

        ExchangeRequest req;
        req.server = p.Value("--server", defaults.server);
        req.directory = p.Value("--dir", defaults.directory);
        req.email = p.Value("--email");
        req.baseName = base;
        req.version = s.Dicver;
        req.workDir = FolderOf(dict);

        CurlFtpClient ftp;
        const ExchangeResult r = RunExchange(ftp, req, PrintLine);
        if (!r.connected) {
            PrintLine("sync: no connection to " + req.server + "; nothing exchanged");
            return kFileError;
        }

        const int32_t before = s.Dicver;
        if (r.updated) {
            try {
                ApplyLocalUpdates(s);
            } catch (const IoError&) {
                // Dicver already counts the files merged before the failure,
                // so the dictionary must hold them too.
                if (s.Dicver != before) SaveDictionary(s, dict);
                throw;
            }
        }
        const bool saved = s.Dicver != before;
        if (saved) SaveDictionary(s, dict);

        PrintLine(std::string("sync: journal ") + (r.journalSent ? "sent" : "not sent") + "; " +
                  std::to_string(r.version - req.version) + " update file(s) fetched, " +
                  std::to_string(s.Dicver - before) + " merged; Dicver " + std::to_string(before) + " -> " +
                  std::to_string(s.Dicver) + "; " + (saved ? dict + " saved" : "dictionary unchanged"));
        return kOk;
    });
}

}  // namespace vadrel::tool
