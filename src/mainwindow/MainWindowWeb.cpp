// The main window's web lookups.

#include <QAction>
#include <QByteArray>
#include <QLineEdit>
#include <QUrl>

#include "text/TextEncoding.h"
#include "dictionary/WebLookup.h"
#include "widgets/Cp1252.h"
#include "mainwindow/MainWindow.h"

namespace vadrel {

// Web lookups: the "Google" item and the settings' lookup items. The
// address goes to the desktop's browser through the Dialogs interface, as a
// URL and never as a command line.
void MainWindow::SetupWebLookups() {
    connect(googleAction, &QAction::triggered, this, [this] { RunCommand([this] { onGoogle(); }); });
}

std::string MainWindow::ClickedWord() const {
    if (!clickedEdit) return {};
    return QStringToCp1252(clickedEdit->hasSelectedText() ? clickedEdit->selectedText() : clickedEdit->text());
}

void MainWindow::onGoogle() { OpenWebLookup(ClickedWord(), kGoogleTemplate); }

void MainWindow::onLookupItem(int tag) {
    if (tag < 0 || static_cast<std::size_t>(tag) >= st.WebUrls.size()) return;
    OpenWebLookup(ClickedWord(), st.WebUrls[static_cast<std::size_t>(tag)]);
}

void MainWindow::OpenWebLookup(const std::string& word, const std::string& templ) {
    const auto url = BuildLookupUrl(word, templ);
    if (!url) return;
    // The encoded word is plain ASCII already; a template from the settings
    // file may still hold blanks or letters of the code page, which travel
    // percent-encoded as UTF-8, as the word does.
    QByteArray encoded;
    for (const char ch : Cp1252ToUtf8(*url)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F)
            encoded += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            encoded += ch;
    }
    const QUrl target = QUrl::fromEncoded(encoded, QUrl::TolerantMode);
    const QString scheme = target.scheme();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return;
    OpenInBrowser(dialogs_, this, target);
}

}  // namespace vadrel
