#include <QLineEdit>

#include "dictionary/Search.h"
#include "mainwindow/Cp1252.h"
#include "mainwindow/TForm1.h"

namespace vadrel {

// Before any dictionary TopIndex is -1, a value the cyclic scan never comes
// back to; the buttons do nothing then instead of scanning for ever.

void TForm1::SpeedButton1Click() {
    if (st.TopIndex < 0) return;
    SearchSource(st, QStringToCp1252(searchbox->text()));
}

void TForm1::SpeedButton2Click() {
    if (st.TopIndex < 0) return;
    SearchTarget(st, QStringToCp1252(searchbox->text()));
}

}  // namespace vadrel
