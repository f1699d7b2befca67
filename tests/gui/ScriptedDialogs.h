// The GUI tests' stand-in for the program's dialogs: each question the window
// asks is answered from a queue the test fills, and a question nobody
// expected fails the test instead of waiting for a user.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <deque>
#include <optional>
#include <functional>
#include <vector>

#include "widgets/Dialogs.h"

namespace vadrel::test {

// Answers the program's questions from a queue that the test fills before
// it acts. A question that nobody queued, or of another kind than the next
// answer, fails the running test and is answered so that the program stops
// asking: No to a save question (a loop that repeats the question until Yes
// or No would otherwise never end), Cancel or No to everything else.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Information, YesNo, YesNoCancel, OpenFile, SaveFile, Font, Dialog };

    // What was asked, in order.
    struct Question {
        Kind kind;
        QString caption;
        QString text;
        FileDialogState file;  // as the program handed it over
        FontDesc font;
        bool defaultYes = false;  // of a yes/no question: what Enter answers
        Answer defaultAnswer = Answer::Yes;  // of a yes/no/cancel question
    };
    std::vector<Question> asked;
    QStringList errors;
    std::vector<QUrl> openedUrls;

    void QueueMessage() { Push({Kind::Information}); }
    void QueueYesNo(bool yes) { Push({Kind::YesNo, yes}); }
    // before runs when the question comes, before it is answered.
    void QueueAnswer(Answer a, std::function<void()> before = {}) {
        Step s{Kind::YesNoCancel, true, a};
        s.before = std::move(before);
        Push(std::move(s));
    }
    void QueueOpen(const QString& path) { Push({Kind::OpenFile, true, {}, path}); }
    void QueueOpenCancel() { Push({Kind::OpenFile, false}); }
    // filterIndex 0 keeps the index the program preset.
    void QueueSave(const QString& path, int filterIndex = 0) { Push({Kind::SaveFile, true, {}, path, filterIndex}); }
    void QueueSaveCancel() { Push({Kind::SaveFile, false}); }
    void QueueFont(const FontDesc& f) { Push({Kind::Font, true, {}, {}, 0, f}); }
    void QueueFontCancel() { Push({Kind::Font, false}); }
    // run gets the dialog (not shown) and returns its result code.
    void QueueDialog(std::function<int(QDialog&)> run) { Push({Kind::Dialog, true, {}, {}, 0, {}, std::move(run)}); }

    std::size_t Pending() const { return queue_.size(); }
    int Count(Kind k) const {
        int n = 0;
        for (const Question& q : asked) n += q.kind == k;
        return n;
    }
    const Question* Last(Kind k) const {
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (it->kind == k) return &*it;
        return nullptr;
    }

    void Information(QWidget*, const QString& caption, const QString& text) override {
        Take({Kind::Information, caption, text});
    }
    bool AskYesNo(QWidget*, const QString& caption, const QString& text, bool defaultYes) override {
        Question q{Kind::YesNo, caption, text};
        q.defaultYes = defaultYes;
        const auto s = Take(q);
        return s && s->accept;
    }
    Answer AskYesNoCancel(QWidget*, const QString& caption, const QString& text,
                          Answer defaultAnswer = Answer::Yes) override {
        Question q{Kind::YesNoCancel, caption, text};
        q.defaultAnswer = defaultAnswer;
        const auto s = Take(q);
        if (s && s->before) s->before();
        return s ? s->answer : Answer::No;
    }
    bool OpenFile(QWidget*, FileDialogState& state) override { return File(Kind::OpenFile, state); }
    bool SaveFile(QWidget*, FileDialogState& state) override { return File(Kind::SaveFile, state); }
    bool ChooseFont(QWidget*, FontDesc& font) override {
        Question q{Kind::Font};
        q.font = font;
        const auto s = Take(q);
        if (!s || !s->accept) return false;
        font = s->font;
        return true;
    }
    int RunDialog(QDialog& dialog) override {
        Question q{Kind::Dialog};
        q.caption = dialog.windowTitle();
        // The step is our own copy: the dialog may ask further questions.
        const auto s = Take(q);
        return s && s->run ? s->run(dialog) : QDialog::Rejected;
    }
    bool OpenUrl(const QUrl& url) override {
        openedUrls.push_back(url);
        return browserStarts;
    }
    // What OpenUrl answers: whether a browser could be started.
    bool browserStarts = true;

private:
    struct Step {
        Kind kind;
        bool accept = true;
        Answer answer = Answer::Cancel;
        QString fileName;
        int filterIndex = 0;
        FontDesc font;
        std::function<int(QDialog&)> run;
        std::function<void()> before;
    };

    void Push(Step s) { queue_.push_back(std::move(s)); }

    // Records the question and hands out the next answer, or fails.
    std::optional<Step> Take(const Question& q) {
        asked.push_back(q);
        if (queue_.empty() || queue_.front().kind != q.kind) {
            static const char* const kNames[] = {"message", "yes/no", "yes/no/cancel", "open file",
                                                 "save file", "font", "dialog"};
            const QString msg = QStringLiteral("unexpected %1 question: \"%2\" %3")
                                    .arg(QLatin1String(kNames[static_cast<int>(q.kind)]), q.caption, q.text);
            errors.append(msg);
            QTest::qFail(msg.toUtf8().constData(), __FILE__, __LINE__);
            return std::nullopt;
        }
        Step next = std::move(queue_.front());
        queue_.pop_front();
        return next;
    }

    bool File(Kind kind, FileDialogState& state) {
        Question q{kind};
        q.file = state;
        const auto s = Take(q);
        if (!s || !s->accept) return false;
        state.fileName = s->fileName;
        if (s->filterIndex != 0) state.filterIndex = s->filterIndex;
        return true;
    }

    std::deque<Step> queue_;
};

}  // namespace vadrel::test
