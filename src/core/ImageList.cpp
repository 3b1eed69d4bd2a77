#include "core/ImageList.h"

#include "core/VellumError.h"

void TImageList::setSize(int width, int height)
{
    if (width != m_width || height != m_height)
        m_images.clear();
    m_width = width;
    m_height = height;
}

int TImageList::add(const QImage &image)
{
    if (image.width() != m_width || image.height() != m_height)
        throw VellumError(QStringLiteral("Invalid image size"));
    m_images.append(image);
    return m_images.size() - 1;
}
