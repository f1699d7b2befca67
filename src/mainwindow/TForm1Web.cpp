#include "mainwindow/TForm1.h"

namespace vadrel {

// Web lookups: the "Google" item and the settings' lookup items.
void TForm1::SetupWebLookups() {}

void TForm1::allwordsClick(int /*tag*/) {}

}  // namespace vadrel
