#include <QLineEdit>

#include "dictionary/Search.h"
#include "widgets/Cp1252.h"
#include "mainwindow/MainWindow.h"

namespace vadrel {

// Before any dictionary TopIndex is -1, a value the cyclic scan never comes
// back to; the buttons do nothing then instead of scanning for ever.

void MainWindow::SpeedButton1Click() {
    if (st.TopIndex < 0) return;
    SearchSource(st, QStringToCp1252(searchbox->text()));
}

void MainWindow::SpeedButton2Click() {
    if (st.TopIndex < 0) return;
    SearchTarget(st, QStringToCp1252(searchbox->text()));
}

}  // namespace vadrel
