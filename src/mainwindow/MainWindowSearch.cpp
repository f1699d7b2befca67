// The main window's two search buttons and the search pass they run.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "dictionary/FlagScope.h"
#include "dictionary/Search.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WordFinder.h"
#include "widgets/Cp1252.h"
#include "widgets/WaitCursor.h"

namespace vadrel {

namespace {

// While a pass runs, the window paints and its timers and notifiers run,
// but the user's input does not reach it: Escape stops the pass, and every
// other key, click or wheel turn is dropped, so nothing can move the view
// or change the list under the pass.
class PassInputFilter : public QObject {
public:
    explicit PassInputFilter(bool& stop) : stop_(stop) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) stop_ = true;
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            default:
                return false;
        }
    }

private:
    bool& stop_;
};

}  // namespace

void MainWindow::RunPass(const std::function<void()>& pass) {
    if (passRunning_) return;
    // A dictionary being read or written is half there; a pass waits for it.
    if (st.Busy) {
        Beep();
        return;
    }
    SettleEdit();
    {
        FlagScope running(passRunning_);
        stopPass_ = false;
        WaitCursor busy;
        PassInputFilter filter(stopPass_);
        qApp->installEventFilter(&filter);
        st.KeepSearching = [this] {
            QCoreApplication::processEvents();
            return !stopPass_;
        };
        struct Restore {
            MainState& st;
            ~Restore() { st.KeepSearching = nullptr; }
        } restore{st};
        pass();
    }
    stopPass_ = false;
    if (clipboardAfterPass_) {
        clipboardAfterPass_ = false;
        ClipboardChanged();
    }
    if (closeAfterPass_) {
        closeAfterPass_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Before any dictionary TopIndex is -1, a value the cyclic scan never comes
// back to; the buttons do nothing then instead of scanning for ever.

// The line under the rows says when a pass found nothing or went on from
// the first entry.

void MainWindow::onSearchSource(SearchDirection direction) {
    if (st.TopIndex < 0) return;
    lastSearch_ = LastSearch::Source;
    const std::string text = QStringToCp1252(searchBox->text());
    const int32_t from = st.TopIndex;
    bool ran = false, hit = false, stopped = false;
    RunPass([&] {
        ran = text.find_first_of("*_") != std::string::npos;
        hit = SearchSource(st, text, direction);
        stopped = stopPass_;
    });
    finder->SearchEnded(ran, hit, stopped, from, direction == SearchDirection::Backward);
}

void MainWindow::onSearchTarget(SearchDirection direction) {
    if (st.TopIndex < 0) return;
    lastSearch_ = LastSearch::Target;
    const std::string text = QStringToCp1252(searchBox->text());
    const int32_t from = st.TopIndex;
    bool ran = false, hit = false, stopped = false;
    RunPass([&] {
        ran = true;
        hit = SearchTarget(st, text, direction);
        stopped = stopPass_;
    });
    finder->SearchEnded(ran, hit, stopped, from, direction == SearchDirection::Backward);
}

}  // namespace vadrel
