#include "mainwindow/TForm1.h"

namespace vadrel {

// Merging and the update exchange: "import", "import definitions" and
// "Synchronize".
void TForm1::SetupMerging() {}

}  // namespace vadrel
