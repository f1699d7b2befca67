// Times the start of the window on a dictionary: construction, the start
// (which finds and reads the one dictionary in the folder) and showing the
// first rows. No question is answered: the run is unattended.
//
// With a file of words (one a line, Windows-1252), it then types each word
// into the search box a key at a time and times every keystroke until the
// ten rows are painted again; it prints the median and the 99th percentile.
// Usage: bench_window FOLDER [WORDS]   (QT_QPA_PLATFORM=offscreen for no display)

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "dictionary/Entries.h"
#include "mainwindow/MainWindow.h"
#include "widgets/Cp1252.h"
#include "widgets/Dialogs.h"

namespace {

class Unattended : public vadrel::Dialogs {
public:
    void Information(QWidget*, const QString&, const QString&) override {}
    bool AskYesNo(QWidget*, const QString&, const QString&, bool) override { return false; }
    vadrel::Answer AskYesNoCancel(QWidget*, const QString&, const QString&, vadrel::Answer) override {
        return vadrel::Answer::No;
    }
    bool OpenFile(QWidget*, vadrel::FileDialogState&) override { return false; }
    bool SaveFile(QWidget*, vadrel::FileDialogState&) override { return false; }
    bool ChooseFont(QWidget*, vadrel::FontDesc&) override { return false; }
    int RunDialog(QDialog&) override { return QDialog::Rejected; }
    bool OpenUrl(const QUrl&) override { return true; }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// Types every word a key at a time; the time of one keystroke runs from the
// key press to the window painted again.
std::vector<double> TypeWords(vadrel::MainWindow& window, const std::vector<QString>& words) {
    auto* box = window.findChild<QLineEdit*>("searchBox");
    std::vector<double> times;
    if (box == nullptr) return times;
    box->setFocus();
    for (const QString& w : words) {
        box->clear();
        QApplication::processEvents();
        for (const QChar c : w) {
            const double t0 = vadrel::bench::NowMs();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            // The rows' update requests are posted events: this paints them.
            QApplication::processEvents();
            times.push_back(vadrel::bench::NowMs() - t0);
        }
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication app(argc, argv);
    Unattended dialogs;
    const double t0 = vadrel::bench::NowMs();
    vadrel::MainWindow window(dialogs, QString::fromLocal8Bit(argv[1]));
    window.StartUp();
    window.show();
    QApplication::processEvents();
    const double t1 = vadrel::bench::NowMs();
    vadrel::bench::Report(t1 - t0, window.State().entries.Count());
    if (argc > 2) {
        std::ifstream in(argv[2], std::ios::binary);
        std::vector<QString> words;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) words.push_back(vadrel::Cp1252ToQString(line));
        }
        const std::vector<double> times = TypeWords(window, words);
        // The core's share: finding the place of every typed prefix.
        std::vector<double> lookups;
        const vadrel::MainState& st = window.State();
        for (const QString& w : words) {
            const std::string bytes = vadrel::QStringToCp1252(w);
            for (std::size_t k = 1; k <= bytes.size(); ++k) {
                const double a = vadrel::bench::NowMs();
                volatile int32_t top = vadrel::TopIndexForWord(st, std::string_view(bytes).substr(0, k));
                (void)top;
                lookups.push_back(vadrel::bench::NowMs() - a);
            }
        }
        std::printf("keystroke_median_ms=%.3f keystroke_p99_ms=%.3f keystrokes=%zu lookup_median_ms=%.4f\n",
                    Percentile(times, 0.5), Percentile(times, 0.99), times.size(), Percentile(lookups, 0.5));
    }
    window.State().Modified = false;
    return 0;
}
