#pragma once

#include "core/search/SearchIndex.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;
class SearchService;

// The search box of the main window's toolbar: results as the learner types
// (after a short pause), listed below the box by kind (题目, 阅读短文, 课文,
// 单词) and by module, group and item, each with its snippet and the match in
// bold. ↓/↑ move through the results while the box keeps the focus, Enter or a
// click opens one (hitChosen), Esc closes the list. The index is kept up to date
// by the box's SearchService; while it is being built the list says so.
class SearchBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PauseMs = 180; // typing pause before the query runs
    static constexpr int PerKind = 30;  // results listed per kind

    explicit SearchBox(QWidget *parent = nullptr);
    ~SearchBox() override;

    // Starts bringing the bank's index up to date.
    void startIndex(const QString &bankPath, const QByteArray &key);
    SearchService &service() const { return *m_service; }

    QLineEdit *edit() const { return m_edit; }
    QListWidget *resultList() const { return m_list; }
    QLabel *stateLabel() const { return m_state; }
    // The results listed, in list order (headings left out).
    const QList<Search::Hit> &hits() const { return m_hits; }

    // Ctrl+F: the box takes the focus with its text selected.
    void focusSearch();
    // Runs the query of the box's text now (the pause is for typing).
    void search();
    // Opens the result of list row `row` (a result row, not a heading).
    void openRow(int row);

signals:
    void hitChosen(const Search::Hit &hit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showResults(const Search::Results &results);
    void updateState();
    void placePopup();
    void hidePopup();
    void moveSelection(int step);
    int hitIndexOf(const QListWidgetItem *item) const;

    SearchService *m_service;
    QLineEdit *m_edit;
    QTimer *m_pause;
    QWidget *m_popup;
    QLabel *m_state;
    QListWidget *m_list;
    QList<Search::Hit> m_hits;
    QList<Bank::SearchKind> m_kindsCut;
    QString m_shownQuery;
};
