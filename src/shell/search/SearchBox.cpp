/*
 * Runs a search-as-you-type box whose results appear in a panel laid over the window below the
 * line edit. Each user edit restarts a single-shot pause timer, and its timeout calls search(),
 * which asks the SearchService for up to PerKind hits per kind and rebuilds the list in
 * showResults(). Non-selectable heading rows mark each change of kind or place, and every result
 * row stores its index into m_hits under HitRole, so headings (-1) can be told apart. An event
 * filter on the edit and the list maps arrow keys, Enter and Esc to moveSelection, openRow and
 * hidePopup. openRow emits hitChosen.
 */
#include "shell/search/SearchBox.h"

#include "core/search/SearchService.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// List rows: a result carries its index in hits(); headings carry -1.
constexpr int HitRole = Qt::UserRole + 1;
// HtmlRole holds a result row's rich text for SnippetDelegate. Headings leave it unset, so the
// delegate paints them the default way.
constexpr int HtmlRole = Qt::UserRole + 2;

// Returns the heading caption for each search kind. A value outside the four handled cases gives
// an empty string.
QString KindCaption(Bank::SearchKind kind)
{
    switch (kind) {
    case Bank::SearchKind::Question: return QStringLiteral("题目");
    case Bank::SearchKind::Passage: return QStringLiteral("阅读短文");
    case Bank::SearchKind::Lesson: return QStringLiteral("课文");
    case Bank::SearchKind::Word: return QStringLiteral("单词");
    }
    return {};
}

// Maps a lesson hit's target tab name to its caption. Unknown names pass through unchanged.
QString TabCaption(const QString &tab)
{
    if (tab == QLatin1String("Essay")) return QStringLiteral("课文");
    if (tab == QLatin1String("Words")) return QStringLiteral("词汇");
    if (tab == QLatin1String("Notes")) return QStringLiteral("注释");
    if (tab == QLatin1String("Trans")) return QStringLiteral("译文");
    return tab;
}

// Joins the module, group and optional item names with " › ". removeAll drops empty names so no
// separator is left dangling; with an empty group name the result is "Module › Item".
QString PlaceCaption(const Search::Hit &hit)
{
    QStringList parts{hit.place.moduleName, hit.place.groupName};
    if (!hit.place.itemName.isEmpty())
        parts << hit.place.itemName;
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" › "));
}

// What a result row says before its snippet.
QString RowLead(const Search::Hit &hit)
{
    // Word hits lead with the word itself and lesson hits with their tab's caption. Other kinds
    // show only the snippet.
    if (hit.kind == Bank::SearchKind::Word)
        return hit.title;
    if (hit.kind == Bank::SearchKind::Lesson)
        return TabCaption(hit.target);
    return {};
}

// Draws a result row's HTML (the match in bold) in the row's colours.
class SnippetDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the item background and selection through the style with the plain text cleared. It
    // then lays the HTML out in a QTextDocument inset 4 px left and right and 2 px at the top,
    // clipped to the rect minus 8×4. On selected rows the text colour switches to HighlightedText.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString html = index.data(HtmlRole).toString();
        // Rows without HTML (the headings) fall back to default painting, which keeps their bold
        // font and placeholder colour.
        if (html.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Clearing the text keeps the style from drawing the plain text underneath the HTML.
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setHtml(html);
        // The 8 matches the 4 px left and right inset used by the translate and clip below.
        doc.setTextWidth(opt.rect.width() - 8);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = opt.palette;
        const bool selected = opt.state & QStyle::State_Selected;
        context.palette.setColor(QPalette::Text, opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->save();
        painter->translate(opt.rect.topLeft() + QPoint(4, 2));
        painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size() - QSize(8, 4)));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Measures the HTML at the width it will be painted at, so wrapped snippets get rows tall
    // enough. The extra 4 px covers the vertical inset.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString html = index.data(HtmlRole).toString();
        if (html.isEmpty())
            return QStyledItemDelegate::sizeHint(option, index);
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(html);
        // When the option has no width yet, 480 is assumed. The layout width never drops below
        // 100, so a 60 px rect still lays out at 100.
        doc.setTextWidth(std::max(100, option.rect.width() > 0 ? option.rect.width() - 8 : 480));
        return {static_cast<int>(doc.idealWidth()), static_cast<int>(doc.size().height()) + 4};
    }
};

} // namespace

// Builds the edit and a hidden results panel. The panel starts as a child of the box and is
// reparented to the window by placePopup.
SearchBox::SearchBox(QWidget *parent) : QWidget(parent), m_service(new SearchService(this))
{
    setObjectName(QStringLiteral("SearchBox"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtGlobalSearch"));
    m_edit->setPlaceholderText(QStringLiteral("搜索题目、课文、单词（Ctrl+F）"));
    m_edit->setAccessibleName(QStringLiteral("搜索题目、课文、单词"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setMinimumWidth(240);
    // The filter lets eventFilter take the arrow, Enter and Esc keys while the edit has focus.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 0, Qt::AlignVCenter);

    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(PauseMs);
    connect(m_pause, &QTimer::timeout, this, &SearchBox::search);
    // textEdited fires only for user edits, so a programmatic setText starts no search. Each
    // keystroke restarts the timer, so the query runs PauseMs after the last keystroke.
    connect(m_edit, &QLineEdit::textEdited, m_pause, qOverload<>(&QTimer::start));
    // textChanged also fires for programmatic changes and the clear button. Emptying the box
    // therefore always cancels a pending search and closes the panel.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().isEmpty()) {
            m_pause->stop();
            hidePopup();
        }
    });

    // The list is laid over the window's content below the box; created here and
    // moved onto the window when it is first shown.
    m_popup = new QWidget(this);
    m_popup->setObjectName(QStringLiteral("pnlSearchResults"));
    m_popup->setAttribute(Qt::WA_StyledBackground);
    m_popup->setAutoFillBackground(true);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->setSpacing(0);
    m_state = new QLabel(m_popup);
    m_state->setObjectName(QStringLiteral("lblSearchState"));
    m_state->setContentsMargins(6, 4, 6, 4);
    m_state->setWordWrap(true);
    popupLayout->addWidget(m_state);
    m_list = new QListWidget(m_popup);
    m_list->setObjectName(QStringLiteral("lstSearchResults"));
    m_list->setAccessibleName(QStringLiteral("搜索结果"));
    // The list is the delegate's parent.
    m_list->setItemDelegate(new SnippetDelegate(m_list));
    m_list->setWordWrap(true);
    // Rows differ in height with their wrapped snippets.
    m_list->setUniformItemSizes(false);
    // With horizontal scrolling off, snippets wrap to the viewport width.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);
    popupLayout->addWidget(m_list, 1);
    m_popup->hide();
    // Clicks on headings reach openRow too, which ignores them because their HitRole is -1.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { openRow(m_list->row(item)); });
    connect(m_service, &SearchService::stateChanged, this, [this] {
        updateState();
        // Results found while building may be incomplete: the list follows the index.
        if (m_popup->isVisible() && !m_edit->text().trimmed().isEmpty())
            search();
    });
}

SearchBox::~SearchBox() = default;

// Passes the path and key straight to the service. The state label follows the service through
// stateChanged.
void SearchBox::startIndex(const QString &bankPath, const QByteArray &key)
{
    m_service->start(bankPath, key);
}

void SearchBox::focusSearch()
{
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
    // Reruns the query for text already in the box, so Ctrl+F brings its results back.
    if (!m_edit->text().trimmed().isEmpty())
        search();
}

void SearchBox::search()
{
    // Stopping the timer keeps a pending pause from running the same query a second time.
    m_pause->stop();
    const QString typed = m_edit->text();
    if (typed.trimmed().isEmpty()) {
        hidePopup();
        return;
    }
    // The trimmed text is kept for the not-found message; the service gets the text as typed.
    m_shownQuery = typed.trimmed();
    showResults(m_service->find(typed, PerKind));
}

// Replaces m_hits and all rows in one pass. A heading is added whenever a hit's kind or place
// differs from the previous hit, so a kind or place that returns later gets a second heading.
void SearchBox::showResults(const Search::Results &results)
{
    m_hits = results.hits;
    m_kindsCut = results.kindsCut;
    m_list->clear();
    std::optional<Bank::SearchKind> kind;
    QString place;
    for (int i = 0; i < m_hits.size(); ++i) {
        const Search::Hit &hit = m_hits.at(i);
        // A new kind also resets place, so the first hit of each kind always gets a place heading,
        // even when its place matches the previous kind's last hit.
        if (!kind || *kind != hit.kind) {
            kind = hit.kind;
            place.clear();
            // Kinds listed in kindsCut get a note that only the first PerKind results are shown.
            auto *heading = new QListWidgetItem(KindCaption(hit.kind) + (m_kindsCut.contains(hit.kind)
                                                                             ? QStringLiteral("（仅列出前 %1 条）").arg(PerKind)
                                                                             : QString()),
                                                m_list);
            QFont font = heading->font();
            font.setBold(true);
            heading->setFont(font);
            // The heading is enabled but not selectable, so it cannot become the chosen row.
            heading->setFlags(Qt::ItemIsEnabled);
            heading->setData(HitRole, -1);
        }
        const QString where = PlaceCaption(hit);
        if (where != place) {
            place = where;
            auto *heading = new QListWidgetItem(where, m_list);
            heading->setForeground(palette().color(QPalette::PlaceholderText));
            heading->setFlags(Qt::ItemIsEnabled);
            heading->setData(HitRole, -1);
        }
        const QString lead = RowLead(hit);
        auto *row = new QListWidgetItem(m_list);
        const QString text = lead.isEmpty() ? hit.snippetText : lead + QStringLiteral("：") + hit.snippetText;
        row->setText(text);
        // The accessible text repeats the kind and place, which are otherwise only given by the
        // heading rows.
        row->setData(Qt::AccessibleTextRole, KindCaption(hit.kind) + QStringLiteral("，") + where + QStringLiteral("：") + text);
        // The HTML form bolds the escaped lead, followed by the service's snippet, which carries
        // the match markup.
        row->setData(HtmlRole, (lead.isEmpty() ? QString() : QStringLiteral("<b>") + lead.toHtmlEscaped()
                                                                   + QStringLiteral("</b>："))
                                   + hit.snippetHtml);
        // i is the hit's position in m_hits, read back by openRow and moveSelection through
        // hitIndexOf.
        row->setData(HitRole, i);
        row->setToolTip(where);
    }
    updateState();
    placePopup();
}

// Combines the service state with the result count. Building and Failed produce a notice, and the
// count or the not-found message is added when there are hits or when there is no notice. So
// Failed with no hits shows only the failure, while Building with 3 hits shows the notice followed
// by the count.
void SearchBox::updateState()
{
    QString text;
    switch (m_service->state()) {
    case SearchService::State::Building:
        text = QStringLiteral("正在建立搜索索引，结果可能不全……");
        break;
    case SearchService::State::Failed:
        // Only the first line of the failure text is shown.
        text = QStringLiteral("搜索索引无法建立，暂时不能搜索：") + m_service->failure().section(QLatin1Char('\n'), 0, 0);
        break;
    case SearchService::State::Idle:
    case SearchService::State::Ready:
        break;
    }
    if (text.isEmpty() || !m_hits.isEmpty()) {
        const QString found = m_hits.isEmpty() ? QStringLiteral("没有找到“%1”。").arg(m_shownQuery)
                                               : QStringLiteral("找到 %1 条结果。").arg(m_hits.size());
        text = text.isEmpty() ? found : text + QLatin1Char(' ') + found;
    }
    m_state->setText(text);
    m_state->setAccessibleName(text);
}

// Puts the panel 2 px below the edit, at least 480 px wide, right-aligned with the edit and
// clamped inside the window. A 300 px edit at x 700 in a 1000 px window gives left = 700 + 300 −
// 480 = 520.
void SearchBox::placePopup()
{
    QWidget *host = window();
    // Moving the panel onto the top-level window lets it cover the content below the box instead
    // of being clipped to the box. The border style is set once, with the move.
    if (m_popup->parentWidget() != host) {
        m_popup->setParent(host);
        m_popup->setStyleSheet(QStringLiteral("#pnlSearchResults { border: 1px solid palette(mid); }"));
    }
    const QPoint below = m_edit->mapTo(host, QPoint(0, m_edit->height() + 2));
    const int width = std::max(m_edit->width(), 480);
    const int left = std::clamp(below.x() + m_edit->width() - width, 0, std::max(0, host->width() - width));
    // The height stops 8 px above the window bottom and is capped at 460. It never drops below
    // 120, even if the panel then overflows the window.
    const int height = std::min(host->height() - below.y() - 8, 460);
    m_popup->setGeometry(left, below.y(), width, std::max(120, height));
    m_popup->show();
    // raise keeps the panel above sibling widgets created after it.
    m_popup->raise();
    // No row starts selected, so Enter takes the open-the-first-result path in eventFilter.
    m_list->setCurrentRow(-1);
}

void SearchBox::hidePopup()
{
    m_popup->hide();
}

int SearchBox::hitIndexOf(const QListWidgetItem *item) const
{
    // Null items (rows out of range) and heading rows both give -1.
    return item ? item->data(HitRole).toInt() : -1;
}

// Steps from the current row in the direction of step, skipping headings, and stops silently at
// either end. From row -1, a step of 1 lands on the first result and a step of -1 does nothing.
void SearchBox::moveSelection(int step)
{
    int row = m_list->currentRow();
    for (int next = row + step; next >= 0 && next < m_list->count(); next += step) {
        if (hitIndexOf(m_list->item(next)) >= 0) {
            m_list->setCurrentRow(next);
            m_list->scrollToItem(m_list->item(next));
            return;
        }
    }
}

void SearchBox::openRow(int row)
{
    // Headings, out-of-range rows and indexes beyond the current m_hits are ignored.
    const int index = hitIndexOf(m_list->item(row));
    if (index < 0 || index >= m_hits.size())
        return;
    // The hit is copied before the panel hides and the signal goes out. A receiver that starts a
    // new search, replacing m_hits, still holds a valid value.
    const Search::Hit hit = m_hits.at(index);
    hidePopup();
    emit hitChosen(hit);
}

bool SearchBox::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the edit or the list are handled. Returning true keeps the key from the
    // widget itself.
    if ((watched == m_edit || watched == m_list) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (watched == m_edit) {
                // With the panel hidden, an arrow key runs the query first, so ↓ brings the
                // results back.
                if (!m_popup->isVisible() && !m_edit->text().trimmed().isEmpty())
                    search();
                moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
                return true;
            }
            // Arrow keys pressed in the list itself fall through to the list's own handling.
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // A query still waiting out the pause runs now, so Enter acts on the text just typed
            // rather than on the old list.
            if (watched == m_edit && m_pause->isActive())
                search();
            int row = m_list->currentRow();
            if (hitIndexOf(m_list->item(row)) < 0) {
                // Enter without a choice opens the first result.
                m_list->setCurrentRow(-1);
                moveSelection(1);
                row = m_list->currentRow();
            }
            // Nothing opens while the panel is hidden, yet Enter is still consumed.
            if (m_popup->isVisible() && row >= 0)
                openRow(row);
            return true;
        }
        case Qt::Key_Escape:
            // Esc is consumed only while the panel is open; otherwise it passes on.
            if (m_popup->isVisible()) {
                hidePopup();
                // Focus returns to the edit so that it does not stay on the hidden list.
                m_edit->setFocus();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
