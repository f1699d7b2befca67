// Times the start of the window on a dictionary: construction, the start
// (which finds and reads the one dictionary in the folder) and showing the
// first rows. No question is answered: the run is unattended.
// Usage: bench_window FOLDER   (QT_QPA_PLATFORM=offscreen for no display)

#include <QApplication>
#include <QDialog>

#include "BenchUtil.h"
#include "widgets/Dialogs.h"
#include "mainwindow/MainWindow.h"

namespace {

class Unattended : public vadrel::Dialogs {
public:
    void Information(QWidget*, const QString&, const QString&) override {}
    bool AskYesNo(QWidget*, const QString&, const QString&, bool) override { return false; }
    vadrel::Answer AskYesNoCancel(QWidget*, const QString&, const QString&) override { return vadrel::Answer::No; }
    bool OpenFile(QWidget*, vadrel::FileDialogState&) override { return false; }
    bool SaveFile(QWidget*, vadrel::FileDialogState&) override { return false; }
    bool ChooseFont(QWidget*, vadrel::FontDesc&) override { return false; }
    int RunDialog(QDialog&) override { return QDialog::Rejected; }
    bool OpenUrl(const QUrl&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    QApplication app(argc, argv);
    Unattended dialogs;
    const double t0 = vadrel::bench::NowMs();
    vadrel::MainWindow window(dialogs, QString::fromLocal8Bit(argv[1]));
    window.FormCreate();
    window.show();
    QApplication::processEvents();
    const double t1 = vadrel::bench::NowMs();
    vadrel::bench::Report(t1 - t0, window.State().srt1.Count());
    window.State().Modified = false;
    return 0;
}
