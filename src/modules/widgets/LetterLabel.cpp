#include "modules/widgets/LetterLabel.h"

#include "core/gui/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

LetterLabel::LetterLabel(const QString &letter, QWidget *parent) : QLabel(letter, parent)
{
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(24);
    setFont(bold);
    setFixedWidth(23);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFontColor(Qt::black);
}

void LetterLabel::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void LetterLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
}

void LetterLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit mouseEntered(this);
}

void LetterLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit mouseLeft(this);
}

void LetterLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit clicked(this);
        event->accept();
        return;
    default:
        // Arrows and typed letters belong to the strip, which moves among the letters.
        event->ignore();
    }
}

void LetterLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    update();
}

void LetterLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

void LetterLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The letters are coloured black and red only, so the focus frame is blue.
    QPainter painter(this);
    QPen pen(Theme::LetterFocus);
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}
