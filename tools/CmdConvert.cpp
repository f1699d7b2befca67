#include <optional>

#include "Commands.h"
#include "ToolCommon.h"
#include "dictionary/FileIo.h"
#include "dictionary/Paths.h"

namespace vadrel::tool {

namespace {

const char* const kUsageText =
    "vadrel-tool convert IN OUT [--no-empty]\n"
    "Reads the dictionary IN and writes it to OUT; each is a binary (.wb) or\n"
    "text (.wbt) dictionary by its extension.\n"
    "  --no-empty  leave out entries without a destination";

}  // namespace

int RunConvert(const Args& args) {
    return RunGuarded("convert", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {}, {"--no-empty"});
        RequireOperands(p, 2, 2);
        MainState s;
        // Check both names before reading, so a typo in OUT costs no read.
        for (const auto& name : p.positional) {
            const std::string ext = LowerExt(name);
            if (ext != ".wb" && ext != ".wbt")
                throw UsageError{"'" + name + "' is not a dictionary file (extension .wb or .wbt)"};
        }
        // Onto an existing dictionary only one writer at a time.
        std::optional<DictionaryLock> lock;
        if (FileExists(p.positional[1])) lock.emplace(LockForChange(p.positional[1], "convert"));
        LoadDictionary(s, p.positional[0]);
        s.ExportEmpty = !p.Has("--no-empty");
        return SaveDictionary(s, p.positional[1], "convert");
    });
}

}  // namespace vadrel::tool
