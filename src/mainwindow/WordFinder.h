// The search box's helper: marks the entry the typed text matches, offers
// suggestions for a word the dictionary lacks on the line under the rows,
// and reports how a search pass ended.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPalette>
#include <QString>
#include <cstdint>
#include <vector>

namespace vadrel {

class MainWindow;

// The line under the rows that says what the search box found: "no entry
// for 'word'" with the suggested entries as links (Alt+1..Alt+8 choose them
// too), the end of a search pass, a character the dictionary cannot hold.
class SuggestionBar : public QLabel {
    Q_OBJECT

public:
    explicit SuggestionBar(QWidget* parent);
    // A message and the words to offer after it; chosen(k) when the k-th is
    // clicked.
    void Show(const QString& message, const QStringList& words = {});
    void Clear() { Show({}); }
    const QStringList& Words() const { return words_; }

signals:
    void chosen(int k);

private:
    QStringList words_;
};

// Finds the entry the user means while the search box is typed into: marks
// the matching row (the first entry at or after the text), moves the mark
// with Down and Up, takes Enter to it, and once the rows are painted offers
// the dictionary's suggestions for a word it lacks. Also reports how a
// search pass ended and why the search box refused a character.
class WordFinder : public QObject {
    Q_OBJECT

public:
    explicit WordFinder(MainWindow& window);

    // The entry marked, or -1.
    int32_t Marked() const { return marked_; }
    SuggestionBar* Bar() const { return bar_; }

    // After the rows were filled anew: the mark follows its entry.
    void RowsRefreshed();
    // The user chose row (1..RowCount) for the row commands: a mark on
    // another row goes, so that the highlight, the row marker and the row
    // the commands act on are one row.
    void RowChosen(int row);
    // After a search pass from entry `from`: hit or not, stopped by the user
    // or not; a pass that was not run (no pattern) says nothing. The hit is
    // marked.
    void SearchEnded(bool ran, bool hit, bool stopped, int32_t from, bool backward = false);
    // Marks entry i (shown in the rows) as a hit is, the line under the
    // rows emptied.
    void MarkEntry(int32_t i);
    // Chooses the k-th suggestion (0-based): the search box takes its
    // source, which goes to it and marks it.
    void Choose(int k);
    // Puts the line under the last row shown; the window calls it whenever
    // it lays out its rows.
    void PlaceBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextChanged();
    void Suggest(unsigned generation);
    void Highlight(int row);
    // The row (1..RowCount) that shows the marked entry, 0 when none does.
    int MarkedRow() const;
    bool MoveMark(int step);

    MainWindow& w_;
    SuggestionBar* bar_;
    int32_t marked_ = -1;
    int highlighted_ = 0;  // the row shown marked, 1..RowCount, 0 for none
    QPalette plain_[2];    // the marked row's edits before they were marked
    unsigned generation_ = 0;
    QString noEntry_;      // the message that waits for its suggestions
    std::vector<int32_t> suggested_;
    QString lastTyped_;    // the text of the search box's last key
};

}  // namespace vadrel
