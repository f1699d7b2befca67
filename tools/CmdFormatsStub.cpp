/*
 * Gives the import and export commands bodies that ignore their arguments and return kUsage. They
 * define the same functions as CmdImport.cpp and CmdExport.cpp, so a program can link either this
 * or those.
 */
#include "Commands.h"
namespace vadrel::tool {
int RunImportTsv(const Args&) { return kUsage; }
int RunImportDictd(const Args&) { return kUsage; }
int RunImportStardict(const Args&) { return kUsage; }
int RunExportStardict(const Args&) { return kUsage; }
}
