#include "shell/widgets/WordLookupBox.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/WordReads.h"
#include "shell/markup/Fragments.h"
#include "shell/markup/QuestionMarkup.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

const QString WordLookupBox::Placeholder = QStringLiteral("请输入单词");

WordLookupBox::WordLookupBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wordLookup"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The spacing the row had as a part of the side bar's bottom panel.
    row->setSpacing(8);

    m_edit = new QLineEdit(Placeholder, this);
    m_edit->setObjectName(QStringLiteral("edtSearch"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setAccessibleName(QStringLiteral("查询单词"));
    m_edit->setAccessibleDescription(QStringLiteral("输入英文单词后按回车查询"));
    m_edit->setToolTip(QStringLiteral("输入英文单词后按回车查询"));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("bbtnSearch"));
    m_button->setText(QStringLiteral("查询"));
    m_button->setToolTip(QStringLiteral("查询单词"));
    m_button->setAccessibleDescription(QStringLiteral("查询单词"));
    m_button->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_button);

    connect(m_button, &QToolButton::clicked, this, [this] { lookUp(); });
}

bool WordLookupBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::MouseButtonRelease) {
            clickEdit();
        } else if (event->type() == QEvent::FocusIn
                   && (static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason
                       || static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason)) {
            // Reaching the box with Tab behaves like clicking into it; focus that the
            // program moves (a module switch) leaves the hint in place.
            QMetaObject::invokeMethod(this, [this] { clickEdit(); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut && m_edit->text().isEmpty()) {
            m_edit->setText(Placeholder);
        } else if (event->type() == QEvent::KeyPress) {
            return keyDown(static_cast<QKeyEvent *>(event)->key());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WordLookupBox::clickEdit()
{
    if (m_edit->text() == Placeholder)
        m_edit->clear();
    m_edit->selectAll();
}

bool WordLookupBox::keyDown(int key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_edit->text().isEmpty()) {
        m_button->click();
        return true;
    }
    return false;
}

void WordLookupBox::lookUp()
{
    emit entryReady(EntryFor(m_edit->text()));
}

QString WordLookupBox::EntryFor(const QString &typed)
{
    const std::optional<Bank::Word> word = Bank::LookUpWord(*dmMain, typed);
    if (!word)
        return QStringLiteral("未找到你要检索的单词");
    const QString &id = word->id;
    // Filled in one pass, so that a value holding "%2" stays as it is.
    return Markup::FillTemplate(Fragments::WordEntry, {id, id, word->word, id, word->explain, id, word->similar, id,
                                                       word->exampleEn, id, word->exampleCn});
}
