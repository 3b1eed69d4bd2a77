#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class LetterLabel;

// The strip of initial letters A to Z above the vocabulary page. The chosen
// letter is red, the others black, and the letter under the mouse turns red.
// The strip is one stop of the Tab chain (the letter last reached, or the chosen
// one): the arrow keys, Home and End move along it without choosing, Enter,
// Space or a click choose the letter with the focus, and typing a letter moves
// to it and chooses it.
class LetterStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit LetterStrip(QWidget *parent = nullptr);

    // The label of a letter "A" to "Z", or none.
    LetterLabel *label(const QString &letter) const;
    QList<LetterLabel *> labels() const { return m_letters; }
    LetterLabel *selected() const { return m_selected; }
    // Shows the letter as the chosen one (its colour and its spoken description).
    void select(LetterLabel *label);

signals:
    // The learner chose the letter (a click, Enter, Space or typing it).
    void letterChosen(const QString &letter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusLetter(int index);
    void setTabStop(LetterLabel *label);

    QList<LetterLabel *> m_letters;
    LetterLabel *m_selected = nullptr;
};
