/*
 * Encodes a QImage as a single-frame GIF89a without real compression. The image is converted to
 * 32-bit RGB. buildPalette then groups pixels into 15-bit colour buckets and picks up to 256
 * palette colours. encode writes the header, the palette padded to 256 entries, one image
 * descriptor, and every pixel as a 9-bit LZW literal code packed by BitPacker, split into
 * sub-blocks of at most 255 bytes. save writes the bytes through QSaveFile, so a failed write
 * leaves no partial file.
 */
#include "GifWriter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QVector>

#include <algorithm>
#include <climits>

namespace GifWriter {

namespace {

constexpr int PaletteSize = 256;
constexpr int ClearCode = 256;
constexpr int EndCode = 257;
constexpr int CodeWidth = 9;
// After a clear code, each literal but the first adds a decoder table entry starting at 258. After
// 250 literals the next entry is 258 + 249 = 507, below 511 and 512, where decoders switch to
// 10-bit codes.
constexpr int LiteralsPerClear = 250;

// Colours reduced to 5 bits a primary; the 256 most frequent of these buckets
// (their average colours) form the palette, and every bucket maps to its nearest
// palette colour.
struct Palette
{
    QVector<QRgb> colours;
    QHash<int, int> indexOfBucket;
};

int bucketOf(QRgb c)
{
    // Keeps the top 5 bits of each primary. For example, (255, 128, 7) gives 31 << 10 | 16 << 5 |
    // 0 = 32256.
    return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
}

Palette buildPalette(const QImage &image)
{
    struct Sum
    {
        // 64-bit sums, because a channel total of up to 255 per pixel over a large image can
        // exceed 32 bits.
        qint64 r = 0, g = 0, b = 0, n = 0;
    };
    QHash<int, Sum> sums;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            Sum &s = sums[bucketOf(line[x])];
            s.r += qRed(line[x]);
            s.g += qGreen(line[x]);
            s.b += qBlue(line[x]);
            ++s.n;
        }
    }
    QList<int> buckets = sums.keys();
    std::sort(buckets.begin(), buckets.end(), [&](int a, int b) {
        // Most frequent bucket first. Equal counts fall back to the bucket number, so the palette
        // does not depend on hash order.
        return sums[a].n != sums[b].n ? sums[a].n > sums[b].n : a < b;
    });
    Palette palette;
    for (int i = 0; i < buckets.size() && i < PaletteSize; ++i) {
        const Sum &s = sums[buckets.at(i)];
        // Each palette colour is the mean colour of its bucket. n is at least 1, because a bucket
        // exists only once a pixel was counted in it.
        palette.colours << qRgb(int(s.r / s.n), int(s.g / s.n), int(s.b / s.n));
    }
    // Every bucket, including those beyond the first 256, maps to the nearest palette colour by
    // squared RGB distance. A bucket that made the palette finds a colour at distance 0.
    for (int bucket : buckets) {
        const Sum &s = sums[bucket];
        const int r = int(s.r / s.n), g = int(s.g / s.n), b = int(s.b / s.n);
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < palette.colours.size(); ++i) {
            const QRgb p = palette.colours.at(i);
            const int d = (qRed(p) - r) * (qRed(p) - r) + (qGreen(p) - g) * (qGreen(p) - g) + (qBlue(p) - b) * (qBlue(p) - b);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        palette.indexOfBucket.insert(bucket, best);
    }
    return palette;
}

void put16(QByteArray &out, int v)
{
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

// Packs codes least significant bit first, as GIF wants.
class BitPacker
{
public:
    void put(int code)
    {
        // The accumulator holds at most 7 leftover bits plus 9 new ones, 16 in all, so 32 bits are
        // enough.
        m_acc |= static_cast<quint32>(code) << m_bits;
        m_bits += CodeWidth;
        while (m_bits >= 8) {
            m_bytes.append(static_cast<char>(m_acc & 0xff));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        // A final partial byte is written with its unused high bits zero.
        if (m_bits > 0)
            m_bytes.append(static_cast<char>(m_acc & 0xff));
        m_acc = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

} // namespace

QByteArray encode(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();

    QByteArray out("GIF89a");
    put16(out, w);
    put16(out, h);
    out.append(static_cast<char>(0xF7)); // global colour table of 256 entries, 8 bits per primary
    out.append('\0');                    // background colour index
    out.append('\0');                    // square pixels
    const Palette palette = buildPalette(image);
    for (int i = 0; i < PaletteSize; ++i) {
        // Images with fewer than 256 buckets leave the rest of the table black, because the header
        // always declares 256 entries.
        const QRgb c = palette.colours.value(i, qRgb(0, 0, 0));
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }

    out.append(',');
    put16(out, 0);
    put16(out, 0);
    put16(out, w);
    put16(out, h);
    out.append('\0'); // no local table, not interlaced
    // A minimum code size of 8 makes 256 the clear code and 257 the end code, and starts codes at
    // 9 bits.
    out.append(static_cast<char>(8)); // minimum code size

    BitPacker packer;
    // Starting at the limit makes the first pixel emit a clear code. An image with no pixels gets
    // only the end code.
    int sinceClear = LiteralsPerClear;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (sinceClear == LiteralsPerClear) {
                packer.put(ClearCode);
                sinceClear = 0;
            }
            packer.put(palette.indexOfBucket.value(bucketOf(line[x])));
            ++sinceClear;
        }
    }
    packer.put(EndCode);
    const QByteArray data = packer.finish();
    // Each sub-block is a length byte followed by up to 255 data bytes. For example, 600 bytes go
    // out as blocks of 255, 255 and 90.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out.append(static_cast<char>(n));
        out.append(data.mid(at, n));
    }
    // A zero-length block ends the image data, and ';' ends the file.
    out.append('\0');
    out.append(';');
    return out;
}

bool save(const QImage &image, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = encode(image);
    // commit runs only when every byte was written. An uncommitted QSaveFile discards its
    // temporary file instead of replacing the target.
    return file.write(data) == data.size() && file.commit();
}

} // namespace GifWriter
