// GUI test of exceptions escaping event handlers.

#include <QTest>
#include <QTimer>
#include <new>
#include <stdexcept>

#include "widgets/GuardedApplication.h"

namespace {

// Throws from its event handler whatever the test asks for.
class Thrower : public QObject {
public:
    std::function<void()> onEvent;
    bool event(QEvent* e) override {
        // The throw comes before QObject::event is reached, so the exception leaves this handler
        // and unwinds into whatever delivered the event.
        if (e->type() == QEvent::User && onEvent) onEvent();
        return QObject::event(e);
    }
};

// The cast is unchecked; it holds because main builds a GuardedApplication before any test runs.
vadrel::GuardedApplication* App() { return static_cast<vadrel::GuardedApplication*>(QCoreApplication::instance()); }

}  // namespace

class GuardedTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so every row counts its
    // reports from zero.
    void init() {
        reports.clear();
        App()->report = [this](const QString& text) { reports << text; };
    }

    void exceptionsFromHandlersAreReportedAndTheLoopGoesOn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("out of memory") << 0 << QStringLiteral("ran out of memory");
        QTest::newRow("std::exception") << 1 << QStringLiteral("boom");
        QTest::newRow("anything else") << 2 << QStringLiteral("unexpected failure");
    }
    void exceptionsFromHandlersAreReportedAndTheLoopGoesOn() {
        QFETCH(int, kind);
        QFETCH(QString, says);
        Thrower t;
        t.onEvent = [kind] {
            if (kind == 0) throw std::bad_alloc();
            if (kind == 1) throw std::runtime_error("boom");
            // An int is not a std::exception, so only a catch-all handler can stop it.
            throw 42;
        };
        // Delivered directly and through the event loop.
        QEvent direct(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&t, &direct), false);
        // The queue takes ownership of a posted event, hence the heap; the direct one can stay on
        // the stack.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        bool later = false;
        QTimer::singleShot(0, [&later] { later = true; });
        QTRY_VERIFY(later);
        // One report from the direct delivery and one from the posted event.
        QTRY_COMPARE(reports.size(), 2);
        for (const QString& r : reports) QVERIFY2(r.contains(says), qPrintable(r));
    }

    void aFailingReportDoesNotRecurse() {
        int calls = 0;
        App()->report = [&calls](const QString&) {
            ++calls;
            throw std::runtime_error("the box failed too");
        };
        Thrower t;
        t.onEvent = [] { throw std::runtime_error("first"); };
        QEvent e(QEvent::User);
        QCoreApplication::sendEvent(&t, &e);
        // The report's own exception neither reaches this caller nor triggers another report,
        // which would make the count 2 or more.
        QCOMPARE(calls, 1);
        // The guard is free again for the next failure.
        QCoreApplication::sendEvent(&t, &e);
        QCOMPARE(calls, 2);
    }

private:
    QStringList reports;
};

int main(int argc, char** argv) {
    // QTEST_MAIN would create a plain application object, and App() would then cast to the wrong
    // type.
    vadrel::GuardedApplication app(argc, argv);
    GuardedTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guarded.moc"
