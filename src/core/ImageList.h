#pragma once

#include <QImage>
#include <QVector>

// A list of pictures that all have the list's fixed size, addressed by index.
class TImageList final
{
public:
    TImageList(int width = 16, int height = 16) : m_width(width), m_height(height) {}

    void clear() { m_images.clear(); }
    // Changing the size empties the list, as every picture must have the list's size.
    void setSize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int count() const { return m_images.size(); }
    const QImage &image(int index) const { return m_images.at(index); }

    // Appends a picture; raises VellumError when its size is not the list's size.
    int add(const QImage &image);

private:
    int m_width;
    int m_height;
    QVector<QImage> m_images;
};
