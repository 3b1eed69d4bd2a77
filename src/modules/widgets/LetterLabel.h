#pragma once

#include <QColor>
#include <QLabel>

// One initial letter of the vocabulary frame's letter strip: a label that
// reports clicks and the mouse entering and leaving it, takes the keyboard focus
// (Enter or Space click it) and draws a focus frame while it has the focus.
class LetterLabel final : public QLabel
{
    Q_OBJECT

public:
    LetterLabel(const QString &letter, QWidget *parent = nullptr);

    QColor fontColor() const { return palette().color(QPalette::WindowText); }
    void setFontColor(const QColor &color);

signals:
    void clicked(LetterLabel *label);
    void mouseEntered(LetterLabel *label);
    void mouseLeft(LetterLabel *label);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
