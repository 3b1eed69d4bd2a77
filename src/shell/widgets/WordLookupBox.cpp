#include "shell/widgets/WordLookupBox.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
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
    // The word reaches SQL only as a bound value. Words stored with an apostrophe
    // ("Alzheimer's disease") are found as typed; otherwise every apostrophe is
    // removed, so a word typed with stray apostrophes is still found.
    static const QString query = QStringLiteral("select * from Words where Word = ? limit 1");
    auto rows = dmMain->OpenSQL(query, {typed});
    const QString stripped = QString(typed).remove(QLatin1Char('\''));
    if ((!rows || rows->eof()) && stripped != typed)
        rows = dmMain->OpenSQL(query, {stripped});

    QString text = QStringLiteral("未找到你要检索的单词");
    if (rows && !rows->eof()) {
        try {
            const QString id = GetFieldStr(*rows, QStringLiteral("WordID"));
            // Filled in one pass, so that a value holding "%2" stays as it is.
            text = Markup::FillTemplate(
                Fragments::WordEntry,
                {id, id, GetFieldStr(*rows, QStringLiteral("Word")), id, GetFieldStr(*rows, QStringLiteral("Explain")), id,
                 GetFieldStr(*rows, QStringLiteral("Similar")), id, GetFieldStr(*rows, QStringLiteral("ExampleEn")), id,
                 GetFieldStr(*rows, QStringLiteral("ExampleCn"))});
        } catch (const VellumError &error) {
            MsgBox(error.message());
        }
    }
    return text;
}
