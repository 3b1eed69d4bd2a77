#pragma once

#include <QByteArray>
#include <QImage>

// Qt reads GIF but cannot write it. This writes a single-frame GIF89a with a
// 256-colour palette of the picture's most frequent colours and LZW data made of
// literal codes only: a clear code every 250 pixels keeps the code width
// at 9 bits, which every decoder accepts. Files are larger than a real LZW
// encoder's, which does not matter for the few small pictures the program ships.
namespace GifWriter {

QByteArray encode(const QImage &image);
bool save(const QImage &image, const QString &fileName);

} // namespace GifWriter
