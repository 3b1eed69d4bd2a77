/*
 * Builds a vertical accordion: a GroupBar stacks BarGroups above a trailing stretch, and each
 * BarGroup is a GroupCaption button over a QListWidget of BarItems. Clicking a caption calls
 * GroupBar::open, which closes any other open group, shows the chosen group's list and gives it
 * the spare height. Icons for items and picture captions come from the bar's small and large image
 * lists, passed through Theme::FramePicture. A theme change rebuilds every item icon, while
 * captions pick up theme colours each time they paint.
 */
#include "shell/widgets/GroupBar.h"

#include "core/ImageList.h"
#include "core/gui/Theme.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Returns an empty icon when there is no list or the index is out of range, such as -1 or count(),
// so callers can pass -1 for "no picture".
QIcon iconAt(const TImageList *list, int index)
{
    if (!list || index < 0 || index >= list->count())
        return QIcon();
    return QIcon(QPixmap::fromImage(Theme::FramePicture(list->image(index))));
}
} // namespace

// Accessible text goes through the base setData so it is set once, straight from the caption.
BarItem::BarItem(BarGroup *group, const QString &caption, int tag) : QListWidgetItem(caption), Tag(tag), m_group(group)
{
    QListWidgetItem::setData(Qt::AccessibleTextRole, caption);
}

// Keeps the accessible text in step with whatever display text is later set through setData.
void BarItem::setData(int role, const QVariant &value)
{
    QListWidgetItem::setData(role, value);
    if (role == Qt::DisplayRole)
        QListWidgetItem::setData(Qt::AccessibleTextRole, value);
}

// The index is stored so the theme-change handler can rebuild the icon from it.
void BarItem::setImageIndex(int index)
{
    m_imageIndex = index;
    setIcon(iconAt(m_group->bar()->smallImages(), index));
}

// Clears the current item in every other group first, so only one item looks selected across the
// whole bar.
void BarItem::select()
{
    for (BarGroup *group : m_group->bar()->groups()) {
        if (group != m_group)
            group->itemList()->setCurrentItem(nullptr);
    }
    if (QListWidget *list = listWidget())
        list->setCurrentItem(this);
}

// Strong focus lets Tab reach the caption; paintEvent draws the focus frame itself.
GroupCaption::GroupCaption(BarGroup *group) : QAbstractButton(group), m_group(group)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize GroupCaption::sizeHint() const
{
    return {200, m_group->bar()->captionHeight()};
}

// Draws the picture only when the group wants one and the index fits the large list; with 3
// images, index 3 falls back to the text band.
void GroupCaption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const TImageList *large = m_group->bar()->largeImages();
    const int index = m_group->CaptionImageIndex();
    if (m_group->pictureCaption() && large && index >= 0 && index < large->count()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), Theme::FramePicture(large->image(index)));
    } else {
        // Text caption: a quiet band that darkens while open or under the mouse.
        const bool hot = underMouse() || m_group->isOpen();
        QLinearGradient band(0, 0, 0, height());
        band.setColorAt(0, hot ? Theme::BandHotTop : Theme::BandTop);
        band.setColorAt(1, hot ? Theme::BandHotBottom : Theme::BandBottom);
        painter.fillRect(rect(), band);
        painter.setPen(Theme::Ink);
        QFont f = font();
        f.setBold(true);
        painter.setFont(f);
        painter.drawText(rect().adjusted(12, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, m_group->Caption());
    }
    // The divider and focus frame are drawn over either kind of caption.
    if (m_group->DividerVisible) {
        painter.setPen(Theme::Rule);
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

// The repaint lets the hot band follow the mouse.
void GroupCaption::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    emit mouseEntered();
    update();
}

void GroupCaption::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    emit mouseLeft();
    update();
}

// Signals only the left button, before the base class handles the press.
void GroupCaption::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit mousePressed();
    QAbstractButton::mousePressEvent(event);
}

BarGroup::BarGroup(GroupBar *bar, const QString &caption)
    : QWidget(bar), m_bar(bar), m_caption(caption), m_captionButton(new GroupCaption(this)), m_items(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_captionButton->setFixedHeight(bar->captionHeight());
    m_captionButton->setText(caption);
    m_captionButton->setAccessibleName(caption);
    layout->addWidget(m_captionButton);
    m_items->setFrameShape(QFrame::NoFrame);
    m_items->setIconSize({16, 16});
    m_items->setAccessibleName(caption);
    m_items->setUniformItemSizes(true);
    // The list stays hidden until the group is opened.
    m_items->setVisible(false);
    layout->addWidget(m_items, 1);

    // A caption click opens this group; GroupBar::open ignores a group that is already open.
    connect(m_captionButton, &QAbstractButton::clicked, this, [this] { m_bar->open(this); });
    connect(m_captionButton, &GroupCaption::mouseEntered, this, [this] { emit mouseEntered(this); });
    connect(m_captionButton, &GroupCaption::mouseLeft, this, [this] { emit mouseLeft(this); });
    connect(m_captionButton, &GroupCaption::mousePressed, this, [this] { emit mousePressed(this); });
    // Mouse clicks and the keyboard (Enter / Space on an item) both choose an item.
    auto click = [](QListWidgetItem *item) {
        // The static_cast holds because addItem only ever adds BarItems; items without OnClick do
        // nothing.
        auto *barItem = static_cast<BarItem *>(item);
        if (barItem->OnClick)
            barItem->OnClick(barItem);
    };
    connect(m_items, &QListWidget::itemClicked, this, click);
    connect(m_items, &QListWidget::itemActivated, this, click);
}

void BarGroup::setCaptionImageIndex(int index)
{
    m_captionImageIndex = index;
    m_captionButton->update();
}

// Width 0 in the size hint lets the list set the width; only the height comes from the bar.
BarItem *BarGroup::addItem(const QString &caption, int tag, int imageIndex)
{
    auto *item = new BarItem(this, caption, tag);
    item->setSizeHint({0, m_bar->itemHeight()});
    m_items->addItem(item);
    item->setImageIndex(imageIndex);
    return item;
}

void BarGroup::clearItems()
{
    m_items->clear();
}

int BarGroup::itemCount() const
{
    return m_items->count();
}

BarItem *BarGroup::item(int index) const
{
    return static_cast<BarItem *>(m_items->item(index));
}

// Compares pointers only, by a linear scan.
bool BarGroup::contains(const BarItem *item) const
{
    for (int i = 0; i < m_items->count(); ++i) {
        if (m_items->item(i) == item)
            return true;
    }
    return false;
}

// Stretch factor 1 lets the open group take the remaining height, and 0 shrinks a closed group to
// its caption; the cast holds because the bar's layout is a QVBoxLayout.
void BarGroup::setOpen(bool open)
{
    m_open = open;
    m_items->setVisible(open);
    auto *layout = static_cast<QVBoxLayout *>(m_bar->layout());
    layout->setStretchFactor(this, open ? 1 : 0);
    m_captionButton->update();
}

// The trailing stretch keeps the captions at the top while no group is open.
GroupBar::GroupBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    // The items' icons are made when set; the captions pick up the theme as they paint.
    connect(Theme::Changes(), &Theme::Notifier::changed, this, [this] {
        for (BarGroup *group : std::as_const(m_groups)) {
            for (int i = 0; i < group->itemCount(); ++i)
                group->item(i)->setImageIndex(group->item(i)->ImageIndex());
        }
    });
}

void GroupBar::setImageLists(const TImageList *large, const TImageList *small)
{
    m_large = large;
    m_small = small;
}

// Only items added afterwards use the new height.
void GroupBar::setItemHeight(int height)
{
    m_itemHeight = height;
}

// Only the first group added opens by itself.
BarGroup *GroupBar::addGroup(const QString &caption)
{
    auto *group = new BarGroup(this, caption);
    // Before the trailing stretch, which keeps closed captions at the top.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    if (m_groups.size() == 1)
        open(group);
    return group;
}

BarGroup *GroupBar::insertGroup(const QString &caption, BarGroup *before)
{
    // An unknown `before` falls back to addGroup, which appends and opens the group if it is the
    // first.
    const qsizetype at = m_groups.indexOf(before);
    if (at < 0)
        return addGroup(caption);
    auto *group = new BarGroup(this, caption);
    m_layout->insertWidget(m_layout->indexOf(before), group);
    m_groups.insert(at, group);
    return group;
}

void GroupBar::clearGroups()
{
    // The trailing stretch stays in the layout, ready for new groups.
    qDeleteAll(m_groups);
    m_groups.clear();
}

BarGroup *GroupBar::openGroup() const
{
    for (BarGroup *group : m_groups) {
        if (group->isOpen())
            return group;
    }
    return nullptr;
}

// Does nothing for null or an already open group, so `opened` is never emitted twice in a row.
void GroupBar::open(BarGroup *group)
{
    if (!group || group->isOpen())
        return;
    for (BarGroup *other : std::as_const(m_groups)) {
        if (other != group && other->isOpen())
            other->setOpen(false);
    }
    group->setOpen(true);
    // The trailing stretch only matters while no group is open.
    m_layout->setStretch(m_layout->count() - 1, 0);
    // Emitted only after the layout has settled.
    emit group->opened(group);
}
