// GIF files written by GifWriter decode, with Qt's reader, to the picture that was
// encoded: exactly when it has at most 256 colours, closely otherwise.
#include "GifWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTest>

namespace {

QImage decode(const QByteArray &gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestGifWriter : public QObject
{
    Q_OBJECT

private slots:
    void fewColoursDecodeExactly_data();
    void fewColoursDecodeExactly();
    void manyColoursDecodeClosely();
    void fileStartsAndEndsAsGif();
};

void TestGifWriter::fewColoursDecodeExactly_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colours");
    QTest::newRow("one pixel") << QSize(1, 1) << 1;
    QTest::newRow("exactly one clear period") << QSize(250, 1) << 7;
    QTest::newRow("one past a clear period") << QSize(251, 1) << 7;
    QTest::newRow("many periods and sub-blocks") << QSize(333, 77) << 200;
    QTest::newRow("full palette") << QSize(64, 64) << 256;
}

void TestGifWriter::fewColoursDecodeExactly()
{
    QFETCH(QSize, size);
    QFETCH(int, colours);
    QImage image(size, QImage::Format_RGB32);
    // Colours 8 apart in every primary stay in separate 5-bit buckets.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int c = (x * 7 + y * 13) % colours;
            image.setPixel(x, y, qRgb(c % 8 * 32, c / 8 % 8 * 32, c / 64 * 64));
        }
    const QImage decoded = decode(GifWriter::encode(image));
    QCOMPARE(decoded.size(), size);
    QCOMPARE(decoded, image);
}

void TestGifWriter::manyColoursDecodeClosely()
{
    QImage image(300, 120, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 300, 120);
    g.setColorAt(0, QColor(0x2f, 0x6f, 0x7e));
    g.setColorAt(0.5, QColor(0xf6, 0xf8, 0xf9));
    g.setColorAt(1, QColor(0xc0, 0x39, 0x2b));
    p.fillRect(image.rect(), g);
    p.end();
    const QImage decoded = decode(GifWriter::encode(image));
    QCOMPARE(decoded.size(), image.size());
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = decoded.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
}

void TestGifWriter::fileStartsAndEndsAsGif()
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray gif = GifWriter::encode(image);
    QVERIFY(gif.startsWith("GIF89a"));
    QVERIFY(gif.endsWith(QByteArray("\0;", 2)));
}

QTEST_MAIN(TestGifWriter)
#include "tst_gifwriter.moc"
