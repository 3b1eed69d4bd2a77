#include "modules/widgets/LetterStrip.h"

#include "core/gui/Theme.h"
#include "modules/widgets/LetterLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>

namespace {

// "A" is lblChrA, "N" to "T" are lbl10 to lbl16, the others lbl + letter.
QString letterObjectName(QChar letter)
{
    if (letter == QLatin1Char('A'))
        return QStringLiteral("lblChrA");
    if (letter >= QLatin1Char('N') && letter <= QLatin1Char('T'))
        return QStringLiteral("lbl") + QString::number(10 + (letter.unicode() - u'N'));
    return QStringLiteral("lbl") + letter;
}

} // namespace

LetterStrip::LetterStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panlLetters"));
    setFixedHeight(31);
    setAccessibleName(QStringLiteral("单词首字母"));
    auto *strip = new QHBoxLayout(this);
    strip->setContentsMargins(6, 0, 6, 0);
    strip->setSpacing(0);
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        auto *label = new LetterLabel(QString(QChar(c)), this);
        label->setObjectName(letterObjectName(QChar(c)));
        label->installEventFilter(this);
        connect(label, &LetterLabel::clicked, this, [this](LetterLabel *clicked) { emit letterChosen(clicked->text()); });
        connect(label, &LetterLabel::mouseEntered, this, [](LetterLabel *under) { under->setFontColor(Theme::LetterChosen); });
        connect(label, &LetterLabel::mouseLeft, this, [this](LetterLabel *left) {
            if (left != m_selected)
                left->setFontColor(Theme::LetterOther);
        });
        strip->addWidget(label);
        m_letters << label;
    }
    strip->addStretch(1);
    setTabStop(m_letters.first());
}

LetterLabel *LetterStrip::label(const QString &letter) const
{
    for (LetterLabel *label : m_letters) {
        if (label->text() == letter)
            return label;
    }
    return nullptr;
}

void LetterStrip::select(LetterLabel *label)
{
    if (!label)
        return;
    if (m_selected) {
        m_selected->setFontColor(Theme::LetterOther);
        m_selected->setAccessibleDescription(QString());
    }
    label->setFontColor(Theme::LetterChosen);
    label->setAccessibleDescription(QStringLiteral("当前字母"));
    m_selected = label;
    // While the learner moves along the strip, the tab stop stays where the focus is.
    if (!isAncestorOf(window()->focusWidget()))
        setTabStop(label);
}

void LetterStrip::setTabStop(LetterLabel *label)
{
    for (LetterLabel *other : std::as_const(m_letters))
        other->setFocusPolicy(other == label ? Qt::StrongFocus : Qt::ClickFocus);
}

void LetterStrip::focusLetter(int index)
{
    LetterLabel *label = m_letters.value(std::clamp(index, 0, int(m_letters.size()) - 1));
    setTabStop(label);
    label->setFocus(Qt::OtherFocusReason);
}

bool LetterStrip::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<LetterLabel *>(watched);
    if (!label || !m_letters.contains(label))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        setTabStop(label);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int index = int(m_letters.indexOf(label));
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusLetter(index - 1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusLetter(index + 1);
            return true;
        case Qt::Key_Home:
            focusLetter(0);
            return true;
        case Qt::Key_End:
            focusLetter(int(m_letters.size()) - 1);
            return true;
        default:
            break;
        }
        if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const int typed = key->key() - Qt::Key_A;
            focusLetter(typed);
            emit letterChosen(m_letters.at(typed)->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
