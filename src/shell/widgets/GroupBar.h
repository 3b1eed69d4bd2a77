#pragma once

#include <QAbstractButton>
#include <QListWidget>
#include <QWidget>
#include <functional>

class TImageList;
class BarGroup;
class GroupBar;
class QVBoxLayout;

// One entry of a side-bar group: a caption, an integer tag and the index of its
// icon in the bar's small image list (-1: no icon).
class BarItem final : public QListWidgetItem
{
public:
    BarItem(BarGroup *group, const QString &caption, int tag);

    BarGroup *group() const { return m_group; }
    QString Caption() const { return text(); }
    int Tag = 0;
    QString Hint;
    // What a click (or Enter) on the item does; set by whoever fills the group.
    std::function<void(BarItem *)> OnClick;

    int ImageIndex() const { return m_imageIndex; }
    // Every change of the caption (setText included) is also the item's spoken
    // name, so a screen reader reads what the side bar shows.
    void setData(int role, const QVariant &value) override;
    void setImageIndex(int index);
    // Highlights the item (and only it) in the side bar.
    void select();

private:
    BarGroup *m_group;
    int m_imageIndex = -1;
};

// The caption of a group: a picture from the bar's large image list when the
// group has one, its text otherwise.
class GroupCaption final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit GroupCaption(BarGroup *group);
    QSize sizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();
    void mousePressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    BarGroup *m_group;
};

// One group of the side bar: a caption and, while it is open, its items.
class BarGroup final : public QWidget
{
    Q_OBJECT

public:
    BarGroup(GroupBar *bar, const QString &caption);

    GroupBar *bar() const { return m_bar; }
    QString Caption() const { return m_caption; }
    QString Hint;        // the CategoryID of the group's row, as text
    int Tag = 0;         // picture groups: index of the hover picture
    bool DividerVisible = true;

    // Picture captions: index of the picture shown (-1: text caption).
    int CaptionImageIndex() const { return m_captionImageIndex; }
    void setCaptionImageIndex(int index);
    bool pictureCaption() const { return m_pictureCaption; }
    void setPictureCaption(bool on) { m_pictureCaption = on; }

    bool isOpen() const { return m_open; }
    BarItem *addItem(const QString &caption, int tag, int imageIndex = 0);
    void clearItems();
    int itemCount() const;
    BarItem *item(int index) const;
    bool contains(const BarItem *item) const;

    GroupCaption *captionButton() const { return m_captionButton; }
    QListWidget *itemList() const { return m_items; }

signals:
    void opened(BarGroup *group);
    void mouseEntered(BarGroup *group);
    void mouseLeft(BarGroup *group);
    void mousePressed(BarGroup *group);

private:
    friend class GroupBar;
    void setOpen(bool open);

    GroupBar *m_bar;
    QString m_caption;
    GroupCaption *m_captionButton;
    QListWidget *m_items;
    int m_captionImageIndex = -1;
    bool m_pictureCaption = false;
    bool m_open = false;
};

// A bar of groups of which one is open at a time; the open group's items fill
// the space below the captions.
class GroupBar final : public QWidget
{
    Q_OBJECT

public:
    explicit GroupBar(QWidget *parent = nullptr);

    void setImageLists(const TImageList *large, const TImageList *small);
    const TImageList *largeImages() const { return m_large; }
    const TImageList *smallImages() const { return m_small; }

    void setCaptionHeight(int height) { m_captionHeight = height; }
    int captionHeight() const { return m_captionHeight; }
    void setItemHeight(int height);
    int itemHeight() const { return m_itemHeight; }

    BarGroup *addGroup(const QString &caption);
    // A group placed above `before` (at the end when it is not in the bar).
    BarGroup *insertGroup(const QString &caption, BarGroup *before);
    void clearGroups();
    QList<BarGroup *> groups() const { return m_groups; }
    BarGroup *openGroup() const;
    // Opens the group (closing the others); emits the group's opened signal when it
    // was closed.
    void open(BarGroup *group);

private:
    const TImageList *m_large = nullptr;
    const TImageList *m_small = nullptr;
    int m_captionHeight = 30;
    int m_itemHeight = 24;
    QVBoxLayout *m_layout;
    QList<BarGroup *> m_groups;
};
