// vellum-art: draws every picture the program and its question bank name, from the
// bank's source files, into a program folder:
//   picture sets named by CategoryInfo.Remark (toolbar 100x60, group captions 200x30)
//   and ParamConfig key 12 (16x16 item icons), BMP;
//   images/ShellFrame/MainContentTitle.jpg, images/Template/W_<n>.jpg (1..200),
//   images/Template/CateType_<id>_1.jpg for every category type,
//   the contact-page pictures, and every inline question picture "[~name]".
// Run with QT_QPA_PLATFORM=offscreen; Chinese captions need "Noto Sans CJK SC".
#include "BankSource.h"
#include "GifWriter.h"
#include "core/VellumError.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <functional>

#include <cmath>

namespace {

// One calm palette for everything.
const QColor Ink(0x2b, 0x3a, 0x42);        // text
const QColor Teal(0x2f, 0x6f, 0x7e);       // accent
const QColor TealDark(0x24, 0x59, 0x66);
const QColor TealLight(0x3c, 0x84, 0x94);
const QColor Mist(0xe3, 0xef, 0xf1);       // light accent background
const QColor MistHover(0xcf, 0xe4, 0xe9);
const QColor Paper(0xf6, 0xf8, 0xf9);      // neutral background
const QColor Line(0xb8, 0xcd, 0xd3);       // borders
const QColor Seal(0xc0, 0x39, 0x2b);       // stamps on certificates

// The single family uiFont uses for every caption, label and number in the generated pictures.
const QString FontFamily = QStringLiteral("Noto Sans CJK SC");

QFont uiFont(int pixelSize, bool bold = false)
{
    QFont f(FontFamily);
    // Pixel sizes rather than point sizes, so text keeps the same size inside the fixed picture
    // dimensions whatever the screen's DPI.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Full hinting snaps glyphs to the pixel grid, which keeps small captions on 16- to
    // 60-pixel-high pictures crisp.
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Set once by main from the second argument. Every output path is resolved against it.
QString g_programDir;
// Counts successful saves for the summary line that main prints.
int g_written = 0;

QString outPath(const QString &relative)
{
    return QDir(g_programDir).filePath(relative);
}

void save(const QImage &image, const QString &relative)
{
    const QString path = outPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A .gif name goes through GifWriter. Any other name lets QImage pick the format from the
    // suffix. Quality 92 only affects lossy formats such as JPEG.
    const bool ok = path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive) ? GifWriter::save(image, path)
                                                                             : image.save(path, nullptr, 92);
    if (!ok)
        throw VellumError(QStringLiteral("Cannot write %1").arg(path));
    ++g_written;
}

QImage canvas(int w, int h, const QColor &fill)
{
    // RGB32 has no alpha, so every picture is opaque on its fill colour.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A picture-set prefix must stay inside the program folder.
void checkPrefix(const QString &prefix)
{
    // Rejects absolute paths, any ".." segment such as in "a/../../x", and any backslash. The
    // segment check therefore only ever sees '/' separators, and every set stays under
    // g_programDir.
    if (QDir::isAbsolutePath(prefix) || prefix.split(QLatin1Char('/')).contains(QStringLiteral("..")) || prefix.contains(QLatin1Char('\\')))
        throw VellumError(QStringLiteral("Picture prefix \"%1\" must be a relative path with \"/\" separators").arg(prefix));
}

// ------------------------------------------------------------------ toolbar icons

void drawModuleIcon(QPainter &p, const QString &key, const QRectF &box, const QColor &colour, const QString &caption)
{
    // save and restore keep this function's pen, brush and font changes from leaking into the
    // caller's caption drawing.
    p.save();
    QPen pen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    // All proportions scale with the box height. toolbarPicture passes a 30x28 box at (35, 5), so
    // s = 28 and the centre is (50, 19).
    const double s = box.height();
    // The key is the category's OrderIndex from the bank, so the icon follows the toolbar
    // position, not the caption.
    if (key == QLatin1String("1")) { // calendar
        const QRectF r(c.x() - s * 0.45, c.y() - s * 0.38, s * 0.9, s * 0.8);
        p.drawRoundedRect(r, 3, 3);
        p.drawLine(QPointF(r.left(), r.top() + s * 0.22), QPointF(r.right(), r.top() + s * 0.22));
        p.drawLine(QPointF(r.left() + s * 0.22, r.top() - 3), QPointF(r.left() + s * 0.22, r.top() + 4));
        p.drawLine(QPointF(r.right() - s * 0.22, r.top() - 3), QPointF(r.right() - s * 0.22, r.top() + 4));
        // A check mark inside the calendar body, below the header line drawn 0.22 s under its top.
        p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.18, c.y() + s * 0.12), QPointF(c.x() - s * 0.04, c.y() + s * 0.25),
                                  QPointF(c.x() + s * 0.2, c.y() - s * 0.02)}));
    } else if (key == QLatin1String("2")) { // open book
        QPainterPath path;
        path.moveTo(c.x(), c.y() - s * 0.28);
        path.cubicTo(c.x() - s * 0.2, c.y() - s * 0.42, c.x() - s * 0.4, c.y() - s * 0.38, c.x() - s * 0.5, c.y() - s * 0.3);
        path.lineTo(c.x() - s * 0.5, c.y() + s * 0.38);
        path.cubicTo(c.x() - s * 0.35, c.y() + s * 0.3, c.x() - s * 0.15, c.y() + s * 0.3, c.x(), c.y() + s * 0.42);
        path.cubicTo(c.x() + s * 0.15, c.y() + s * 0.3, c.x() + s * 0.35, c.y() + s * 0.3, c.x() + s * 0.5, c.y() + s * 0.38);
        path.lineTo(c.x() + s * 0.5, c.y() - s * 0.3);
        path.cubicTo(c.x() + s * 0.4, c.y() - s * 0.38, c.x() + s * 0.2, c.y() - s * 0.42, c.x(), c.y() - s * 0.28);
        // The closing stroke down the middle draws the spine between the two pages.
        path.lineTo(c.x(), c.y() + s * 0.42);
        p.drawPath(path);
    } else if (key == QLatin1String("3")) { // pencil on a sheet
        const QRectF r(c.x() - s * 0.38, c.y() - s * 0.45, s * 0.62, s * 0.9);
        p.drawRoundedRect(r, 2, 2);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(r.left() + 5, r.top() + s * (0.22 + 0.18 * i)), QPointF(r.right() - 5, r.top() + s * (0.22 + 0.18 * i)));
        // The pencil is a diagonal stroke from the sheet's lower right up past its edge, with a
        // short tip below its lower end.
        p.drawLine(QPointF(c.x() + s * 0.1, c.y() + s * 0.35), QPointF(c.x() + s * 0.48, c.y() - s * 0.1));
        p.drawLine(QPointF(c.x() + s * 0.1, c.y() + s * 0.35), QPointF(c.x() + s * 0.06, c.y() + s * 0.45));
    } else if (key == QLatin1String("4")) { // clipboard with a clock
        const QRectF r(c.x() - s * 0.36, c.y() - s * 0.4, s * 0.72, s * 0.86);
        p.drawRoundedRect(r, 3, 3);
        // A small tab straddling the board's top edge forms the clip.
        p.drawRoundedRect(QRectF(c.x() - s * 0.14, r.top() - 3, s * 0.28, 7), 2, 2);
        p.drawEllipse(QPointF(c.x(), c.y() + s * 0.06), s * 0.2, s * 0.2);
        p.drawLine(QPointF(c.x(), c.y() + s * 0.06), QPointF(c.x(), c.y() - s * 0.08));
        p.drawLine(QPointF(c.x(), c.y() + s * 0.06), QPointF(c.x() + s * 0.1, c.y() + s * 0.1));
    } else if (key == QLatin1String("5")) { // "Aa"
        // Text icons use a font 0.75 of the box height, 21 px when s = 28.
        p.setFont(uiFont(int(s * 0.75), true));
        p.drawText(box, Qt::AlignCenter, QStringLiteral("Aa"));
    } else if (key == QLatin1String("6")) { // compass
        p.drawEllipse(c, s * 0.44, s * 0.44);
        QPolygonF needle({QPointF(c.x(), c.y() - s * 0.32), QPointF(c.x() + s * 0.1, c.y()), QPointF(c.x(), c.y() + s * 0.32),
                          QPointF(c.x() - s * 0.1, c.y())});
        // Only the needle is filled. The ring was drawn with no brush.
        p.setBrush(colour);
        p.drawPolygon(needle);
    } else if (key == QLatin1String("7")) { // envelope
        const QRectF r(c.x() - s * 0.5, c.y() - s * 0.32, s, s * 0.64);
        p.drawRoundedRect(r, 2, 2);
        // The flap runs from both top corners down to just below the centre.
        p.drawPolyline(QPolygonF({r.topLeft(), QPointF(c.x(), c.y() + s * 0.05), r.topRight()}));
    } else if (key == QLatin1String("8")) { // speech bubble with "!"
        QPainterPath path;
        path.addRoundedRect(QRectF(c.x() - s * 0.5, c.y() - s * 0.42, s, s * 0.66), 5, 5);
        p.drawPath(path);
        p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.2, c.y() + s * 0.24), QPointF(c.x() - s * 0.3, c.y() + s * 0.46),
                                  QPointF(c.x() + s * 0.02, c.y() + s * 0.24)}));
        p.drawLine(QPointF(c.x(), c.y() - s * 0.28), QPointF(c.x(), c.y() - s * 0.02));
        // With the round-capped 2.2 px pen, the point shows as a dot below the bar of the '!'.
        p.drawPoint(QPointF(c.x(), c.y() + s * 0.1));
    } else if (key == QLatin1String("9")) { // cloud with an arrow
        QPainterPath path;
        path.moveTo(c.x() - s * 0.42, c.y() + s * 0.2);
        // Three arcs run from the left lobe over the top to the right lobe. Negative sweeps go
        // clockwise, and closeSubpath then draws the flat base back to the start.
        path.arcTo(QRectF(c.x() - s * 0.55, c.y() - s * 0.1, s * 0.32, s * 0.3), 270, -180);
        path.arcTo(QRectF(c.x() - s * 0.32, c.y() - s * 0.42, s * 0.5, s * 0.5), 180, -150);
        path.arcTo(QRectF(c.x() + s * 0.1, c.y() - s * 0.16, s * 0.42, s * 0.36), 110, -200);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(c.x(), c.y() + s * 0.12), QPointF(c.x(), c.y() - s * 0.18));
        p.drawPolyline(QPolygonF({QPointF(c.x() - s * 0.1, c.y() - s * 0.08), QPointF(c.x(), c.y() - s * 0.18),
                                  QPointF(c.x() + s * 0.1, c.y() - s * 0.08)}));
    } else { // any other key: the caption's first character in a ring
        // Unknown keys still get a picture: the caption's first character in a ring, or an empty
        // ring when the caption is empty.
        p.drawEllipse(c, s * 0.44, s * 0.44);
        p.setFont(uiFont(int(s * 0.5), true));
        p.drawText(box, Qt::AlignCenter, caption.left(1));
    }
    p.restore();
}

// state 1 normal, 2 hover, 3 selected
QImage toolbarPicture(const QString &key, const QString &caption, int state)
{
    // On the 100x60 canvas, the icon takes the band from y = 5 to 33 and the caption the band from
    // 36 to 58.
    QImage image = canvas(100, 60, Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, 60);
    QColor fg = Teal;
    QColor text = Ink;
    // States 1 and 2 are light gradients with a teal icon and ink text. Any other state, in use
    // only as 3, is the dark selected look with a white icon and text.
    if (state == 1) {
        bg.setColorAt(0, QColor(0xfb, 0xfc, 0xfc));
        bg.setColorAt(1, Mist);
    } else if (state == 2) {
        bg.setColorAt(0, Mist);
        bg.setColorAt(1, MistHover);
    } else {
        bg.setColorAt(0, TealLight);
        bg.setColorAt(1, TealDark);
        fg = Qt::white;
        text = Qt::white;
    }
    p.fillRect(image.rect(), bg);
    // Only hover gets an outline. It is drawn on half-pixel coordinates so the 1 px line covers
    // whole pixels.
    if (state == 2) {
        p.setPen(QPen(Line, 1));
        p.drawRoundedRect(QRectF(1.5, 1.5, 97, 57), 5, 5);
    }
    drawModuleIcon(p, key, QRectF(35, 5, 30, 28), fg, caption);
    p.setPen(text);
    // The caption is bold only in the selected state.
    p.setFont(uiFont(14, state == 3));
    p.drawText(QRectF(0, 36, 100, 22), Qt::AlignCenter, caption);
    // Painting ends explicitly before the image leaves the function.
    p.end();
    return image;
}

QImage groupPicture(const QString &caption, int state)
{
    QImage image = canvas(200, 30, Mist);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, 30);
    QColor text = Ink;
    QColor accent = Teal;
    if (state == 1) {
        bg.setColorAt(0, QColor(0xf3, 0xf8, 0xf9));
        bg.setColorAt(1, Mist);
    } else if (state == 2) {
        bg.setColorAt(0, Mist);
        bg.setColorAt(1, MistHover);
    } else {
        bg.setColorAt(0, TealLight);
        bg.setColorAt(1, TealDark);
        text = Qt::white;
        // The selected accent bar turns gold so it stands out on the dark teal.
        accent = QColor(0xf2, 0xc9, 0x4c);
    }
    p.fillRect(image.rect(), bg);
    // In every state, a 5 px accent bar runs down the left edge and a 1 px rule along the bottom
    // row, y = 29.
    p.fillRect(QRect(0, 0, 5, 30), accent);
    p.setPen(QPen(Line, 1));
    p.drawLine(0, 29, 199, 29);
    p.setPen(text);
    p.setFont(uiFont(15, true));
    // Captions start at x = 16 in a 160 px box and are not shrunk to fit. The chevron sits in the
    // last 20 px, from x = 178 to 188.
    p.drawText(QRectF(16, 0, 160, 30), Qt::AlignVCenter | Qt::AlignLeft, caption);
    // a chevron that turns down when the group is open
    QPen chevron(text, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(chevron);
    // The selected state points the chevron down. The others point it right.
    if (state == 3)
        p.drawPolyline(QPolygonF({QPointF(178, 12), QPointF(183, 17), QPointF(188, 12)}));
    else
        p.drawPolyline(QPolygonF({QPointF(181, 10), QPointF(186, 15), QPointF(181, 20)}));
    p.end();
    return image;
}

QImage itemIcon(int state)
{
    QImage image = canvas(16, 16, QColor(0xff, 0xff, 0xff));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // States: 1 is a plain page, 2 is the current page as a filled disc with a play arrow, and any
    // other value is a check mark.
    if (state == 1) { // a page
        p.setPen(QPen(Teal, 1));
        p.setBrush(Mist);
        // Half-pixel coordinates centre the 1 px teal strokes on pixel rows, so they do not blur
        // across two rows.
        p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 1.5, 1.5);
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
        p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
        p.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
    } else if (state == 2) { // the current page: filled, with an arrow
        p.setPen(Qt::NoPen);
        p.setBrush(Teal);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6, 4.5), QPointF(11.5, 8), QPointF(6, 11.5)}));
    } else { // done
        p.setPen(QPen(Teal, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    }
    p.end();
    return image;
}

// Writes prefix1.bmp, prefix2.bmp and prefix3.bmp. For example, prefix "a/b" gives a/b1.bmp to
// a/b3.bmp, so the prefix is the start of a file name, not a folder.
void writePictureSet(const QString &prefix, const std::function<QImage(int)> &draw)
{
    // The prefix is checked before the first save, so a bad prefix writes nothing.
    checkPrefix(prefix);
    for (int state = 1; state <= 3; ++state)
        save(draw(state), prefix + QString::number(state) + QStringLiteral(".bmp"));
}

// ------------------------------------------------------------------ template pictures

QImage titleBar()
{
    QImage image = canvas(800, 30, Mist);
    QPainter p(&image);
    QLinearGradient bg(0, 0, 800, 0);
    bg.setColorAt(0, Mist);
    bg.setColorAt(1, QColor(0xfa, 0xfc, 0xfc));
    p.fillRect(image.rect(), bg);
    QLinearGradient shade(0, 0, 0, 30);
    // The white sheen fades from alpha 90 at the top to 0 at the bottom, lightening only the upper
    // part of the bar.
    shade.setColorAt(0, QColor(255, 255, 255, 90));
    shade.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), shade);
    p.fillRect(QRect(0, 0, 6, 30), Teal);
    p.fillRect(QRect(0, 28, 800, 2), Teal);
    p.end();
    return image;
}

QImage numberButton(int n)
{
    QImage image = canvas(32, 26, Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, 26);
    bg.setColorAt(0, QColor(0xff, 0xff, 0xff));
    bg.setColorAt(1, QColor(0xee, 0xf2, 0xf4));
    p.fillRect(image.rect(), bg);
    p.setPen(QPen(QColor(0xc9, 0xd6, 0xdb), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 25), 3, 3);
    p.setPen(Ink);
    // Three-digit numbers drop to 12 px so "100" to "200" fit the 32 px button. Numbers 1 to 99
    // use 14 px.
    p.setFont(uiFont(n >= 100 ? 12 : 14, true));
    p.drawText(QRectF(0, 0, 32, 26), Qt::AlignCenter, QString::number(n));
    p.end();
    return image;
}

QImage categoryTypeButton(const QString &text)
{
    QImage image = canvas(120, 32, Mist);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, 32);
    bg.setColorAt(0, QColor(0xf7, 0xfb, 0xfb));
    bg.setColorAt(1, MistHover);
    p.fillRect(image.rect(), bg);
    p.setPen(QPen(Line, 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 31), 4, 4);
    p.fillRect(QRect(1, 28, 118, 3), Teal);
    p.setPen(Ink);
    int size = 16;
    QFont font = uiFont(size, true);
    // Starting at 16 px, the bold font shrinks one pixel at a time until the text fits 110 of the
    // 120 px or the size reaches 10. Text still too wide at 10 px is drawn anyway.
    while (size > 10 && QFontMetrics(font).horizontalAdvance(text) > 110)
        font = uiFont(--size, true);
    p.setFont(font);
    // The text box ends at y = 29, so the caption centres above the 3 px teal bar at rows 28 to
    // 30.
    p.drawText(QRectF(0, 0, 120, 29), Qt::AlignCenter, text);
    p.end();
    return image;
}

QImage certificate(const QString &title, const QStringList &lines, const QString &number)
{
    QImage image = canvas(480, 340, QColor(0xfd, 0xfa, 0xf2));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor gold(0xb8, 0x93, 0x3f);
    p.setPen(QPen(gold, 4));
    p.drawRect(QRectF(8, 8, 464, 324));
    p.setPen(QPen(gold, 1));
    p.drawRect(QRectF(16, 16, 448, 308));
    p.setPen(Seal);
    p.setFont(uiFont(26, true));
    p.drawText(QRectF(20, 34, 440, 40), Qt::AlignCenter, title);
    p.setPen(Ink);
    p.setFont(uiFont(15));
    // Lines start at y = 96 and step by 30, so the four lines the callers pass fill 96 to 212.
    // That stays clear of the stamp ring's top at 218 and of the number line at 286.
    double y = 96;
    for (const QString &line : lines) {
        p.drawText(QRectF(48, y, 384, 26), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 30;
    }
    p.setFont(uiFont(12));
    p.setPen(QColor(0x6b, 0x77, 0x7d));
    p.drawText(QRectF(48, 286, 240, 20), Qt::AlignLeft | Qt::AlignVCenter, number);
    // the stamp
    const QPointF c(370, 262);
    // The stamp uses the seal colour at alpha 210 of 255, so the paper shows faintly through.
    p.setPen(QPen(QColor(Seal.red(), Seal.green(), Seal.blue(), 210), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 44, 44);
    QPolygonF star;
    // Ten points alternate between radius 15 and 6.5, 36 degrees apart, starting straight up at
    // -90 degrees. They form a five-pointed star 8 px above the ring's centre.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 6.5 : 15.0;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(c.x() + r * std::cos(a), c.y() - 8 + r * std::sin(a));
    }
    p.setBrush(QColor(Seal.red(), Seal.green(), Seal.blue(), 210));
    p.setPen(Qt::NoPen);
    p.drawPolygon(star);
    p.setPen(QColor(Seal.red(), Seal.green(), Seal.blue(), 210));
    p.setFont(uiFont(12, true));
    p.drawText(QRectF(c.x() - 40, c.y() + 10, 80, 18), Qt::AlignCenter, QStringLiteral("Lumora"));
    p.drawText(QRectF(c.x() - 40, c.y() + 24, 80, 16), Qt::AlignCenter, QStringLiteral("专用章"));
    p.end();
    return image;
}

QImage policyBanner()
{
    QImage image = canvas(200, 48, Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Teal, 2));
    p.setBrush(Mist);
    p.drawRoundedRect(QRectF(2, 2, 196, 44), 8, 8);
    p.setBrush(Teal);
    p.setPen(Qt::NoPen);
    // An info badge: a teal disc with a white stroke and dot forming a '!'.
    p.drawEllipse(QPointF(26, 24), 14, 14);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 17), QPointF(26, 26));
    p.drawPoint(QPointF(26, 31));
    p.setPen(Ink);
    p.setFont(uiFont(18, true));
    p.drawText(QRectF(48, 0, 148, 48), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("政策说明"));
    p.end();
    return image;
}

// ------------------------------------------------------------------ inline question pictures

QImage heartDiagram()
{
    QImage image = canvas(260, 220, QColor(0xff, 0xff, 0xff));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // Four cubic curves run from the bottom tip up the left lobe, into the notch at (130, 60),
    // over the right lobe and back to the tip.
    heart.moveTo(130, 200);
    heart.cubicTo(40, 140, 20, 90, 40, 55);
    heart.cubicTo(60, 20, 110, 20, 130, 60);
    heart.cubicTo(150, 20, 200, 20, 220, 55);
    heart.cubicTo(240, 90, 220, 140, 130, 200);
    p.setPen(QPen(QColor(0x9b, 0x2c, 0x2c), 3));
    p.setBrush(QColor(0xf4, 0xc7, 0xc3));
    p.drawPath(heart);
    p.setPen(QPen(QColor(0x9b, 0x2c, 0x2c), 2, Qt::DashLine));
    // Dashed lines at x = 130 and y = 100 split the heart into the four labelled chambers.
    p.drawLine(QPointF(130, 62), QPointF(130, 196));
    p.drawLine(QPointF(38, 100), QPointF(222, 100));
    p.setPen(Ink);
    p.setFont(uiFont(15, true));
    p.drawText(QRectF(60, 60, 60, 36), Qt::AlignCenter, QStringLiteral("RA"));
    p.drawText(QRectF(140, 60, 60, 36), Qt::AlignCenter, QStringLiteral("LA"));
    p.drawText(QRectF(70, 110, 50, 36), Qt::AlignCenter, QStringLiteral("RV"));
    p.drawText(QRectF(140, 110, 50, 36), Qt::AlignCenter, QStringLiteral("LV"));
    p.setFont(uiFont(12));
    p.drawText(QRectF(0, 0, 260, 22), Qt::AlignCenter, QStringLiteral("Chambers of the heart 心脏的四个腔"));
    p.end();
    return image;
}

QImage ecgStrip()
{
    QImage image = canvas(480, 130, QColor(0xfd, 0xf3, 0xf3));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A 10 px grid with every fifth line heavier, as on ECG paper: x % 50 == 0 picks 0, 50, 100
    // and so on.
    for (int x = 0; x <= 480; x += 10) {
        p.setPen(QPen(QColor(0xf1, 0xb8, 0xb8), x % 50 == 0 ? 1.2 : 0.5));
        p.drawLine(x, 0, x, 130);
    }
    for (int y = 0; y <= 130; y += 10) {
        p.setPen(QPen(QColor(0xf1, 0xb8, 0xb8), y % 50 == 0 ? 1.2 : 0.5));
        p.drawLine(0, y, 480, y);
    }
    QPainterPath trace;
    const double base = 80;
    trace.moveTo(0, base);
    // Four beats of 120 px fill the 480 px width. Each beat traces P, QRS and T around the
    // baseline at y = 80, where y grows downwards, so base - 62 is the top of the R peak.
    for (int beat = 0; beat < 4; ++beat) {
        const double x0 = beat * 120.0;
        trace.lineTo(x0 + 10, base);
        trace.quadTo(x0 + 20, base - 12, x0 + 30, base);       // P
        trace.lineTo(x0 + 40, base);
        trace.lineTo(x0 + 44, base + 8);                       // Q
        trace.lineTo(x0 + 50, base - 62);                      // R
        trace.lineTo(x0 + 56, base + 16);                      // S
        trace.lineTo(x0 + 60, base);
        trace.lineTo(x0 + 72, base);
        trace.quadTo(x0 + 86, base - 22, x0 + 100, base);      // T
        trace.lineTo(x0 + 120, base);
    }
    p.setPen(QPen(QColor(0x1d, 0x2b, 0x33), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
    p.setPen(Ink);
    p.setFont(uiFont(13, true));
    // Labels mark the first beat only. The T label's box is centred on x = 86, the control point
    // of that beat's T curve.
    p.drawText(QRectF(14, 60, 30, 20), Qt::AlignCenter, QStringLiteral("P"));
    p.drawText(QRectF(50, 4, 40, 20), Qt::AlignCenter, QStringLiteral("QRS"));
    p.drawText(QRectF(76, 44, 20, 20), Qt::AlignCenter, QStringLiteral("T"));
    p.end();
    return image;
}

QImage lungXray()
{
    QImage image = canvas(240, 240, QColor(0x12, 0x16, 0x18));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The radial glow fades to the canvas colour at radius 125, so the corners blend into the dark
    // background.
    QRadialGradient glow(120, 130, 125);
    glow.setColorAt(0, QColor(0x8a, 0x90, 0x94));
    glow.setColorAt(0.8, QColor(0x5a, 0x60, 0x64));
    glow.setColorAt(1, QColor(0x12, 0x16, 0x18));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1c, 0x22, 0x26));
    p.drawEllipse(QRectF(34, 40, 76, 160));
    p.drawEllipse(QRectF(130, 40, 76, 160));
    p.setPen(QPen(QColor(0xb8, 0xbe, 0xc0), 4));
    for (int i = 0; i < 6; ++i) { // ribs
        const double y = 56 + i * 24;
        // drawArc takes angles in sixteenths of a degree: 30 * 16 starts at 30 degrees and 130 *
        // 16 sweeps 130. Ribs sit at y = 56, 80 and on to 176.
        p.drawArc(QRectF(24, y, 96, 40), 30 * 16, 130 * 16);
        p.drawArc(QRectF(120, y, 96, 40), 20 * 16, 130 * 16);
    }
    p.setBrush(QColor(0xd0, 0xd4, 0xd6));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(112, 20, 16, 200), 5, 5); // spine
    p.setBrush(QColor(0xa8, 0xae, 0xb0));
    // The heart shadow is drawn after the spine, so it overlaps the spine on the image's
    // right-hand side.
    p.drawEllipse(QRectF(112, 120, 70, 70)); // heart shadow
    p.setPen(QColor(0xe0, 0xe4, 0xe6));
    p.setFont(uiFont(12, true));
    p.drawText(QRectF(8, 6, 40, 18), Qt::AlignLeft, QStringLiteral("R"));
    p.drawText(QRectF(192, 6, 40, 18), Qt::AlignRight, QStringLiteral("L"));
    p.end();
    return image;
}

QImage pressureGauge()
{
    QImage image = canvas(300, 170, QColor(0xff, 0xff, 0xff));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(90, 90);
    p.setPen(QPen(Ink, 3));
    p.setBrush(Paper);
    p.drawEllipse(c, 70, 70);
    p.setFont(uiFont(10));
    for (int v = 0; v <= 300; v += 20) {
        // Maps 0..300 onto a 270-degree dial at 0.9 degrees per unit: 0 sits at 225 degrees, lower
        // left, and 300 at -45, lower right. The sine is subtracted because screen y grows
        // downwards.
        const double a = (225.0 - v * 270.0 / 300.0) * M_PI / 180.0;
        const QPointF outer(c.x() + 62 * std::cos(a), c.y() - 62 * std::sin(a));
        // Every 60 units gets a long, thicker tick from radius 50 and a number at radius 38. The
        // other 20-unit steps get short ticks from radius 56.
        const QPointF inner(c.x() + (v % 60 == 0 ? 50 : 56) * std::cos(a), c.y() - (v % 60 == 0 ? 50 : 56) * std::sin(a));
        p.setPen(QPen(Ink, v % 60 == 0 ? 2 : 1));
        p.drawLine(inner, outer);
        if (v % 60 == 0)
            p.drawText(QRectF(c.x() + 38 * std::cos(a) - 14, c.y() - 38 * std::sin(a) - 8, 28, 16), Qt::AlignCenter, QString::number(v));
    }
    // The needle points at 120: 225 - 120 * 0.9 = 117 degrees, just left of straight up.
    const double a = (225.0 - 120 * 270.0 / 300.0) * M_PI / 180.0;
    p.setPen(QPen(Seal, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x() + 52 * std::cos(a), c.y() - 52 * std::sin(a)));
    p.setBrush(Ink);
    p.drawEllipse(c, 5, 5);
    p.setPen(Ink);
    p.setFont(uiFont(22, true));
    p.drawText(QRectF(170, 50, 125, 36), Qt::AlignCenter, QStringLiteral("120/80"));
    p.setFont(uiFont(14));
    p.drawText(QRectF(170, 86, 125, 24), Qt::AlignCenter, QStringLiteral("mmHg"));
    p.end();
    return image;
}

QImage genericPicture(const QString &name)
{
    QImage image = canvas(260, 160, Paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Line, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 6, 248, 148), 8, 8);
    p.setPen(QPen(Teal, 2));
    p.drawEllipse(QPointF(130, 62), 26, 26);
    p.drawLine(QPointF(130, 48), QPointF(130, 76));
    p.drawLine(QPointF(116, 62), QPointF(144, 62));
    p.setPen(Ink);
    p.setFont(uiFont(13));
    // completeBaseName drops only the last suffix, so "chest.view.png" is shown as "chest.view".
    // Long names wrap inside the 240 px box.
    p.drawText(QRectF(10, 100, 240, 40), Qt::AlignCenter | Qt::TextWordWrap, QFileInfo(name).completeBaseName());
    p.end();
    return image;
}

QImage inlinePicture(const QString &name)
{
    // Matching runs on the lower-cased name, and the first hit in this order wins, so
    // "heart-ecg.png" gives the heart diagram. A name matching none of them gets the generic card.
    const QString n = name.toLower();
    if (n.contains(QLatin1String("heart")))
        return heartDiagram();
    if (n.contains(QLatin1String("ecg")))
        return ecgStrip();
    if (n.contains(QLatin1String("lung")))
        return lungXray();
    if (n.contains(QLatin1String("pressure")))
        return pressureGauge();
    return genericPicture(name);
}

// ------------------------------------------------------------------ reading the bank sources

const VellumBank::SourceTable &table(const QList<VellumBank::SourceTable> &tables, const QString &name)
{
    // A linear search by exact name returns the first match. A missing table throws, which ends
    // the run.
    for (const VellumBank::SourceTable &t : tables) {
        if (t.name == name)
            return t;
    }
    throw VellumError(QStringLiteral("The bank sources have no table %1").arg(name));
}

void generate(const QString &sourceDir)
{
    // Every source table is read once here. All picture names below come from these rows.
    const QList<VellumBank::SourceTable> tables = VellumBank::readSourceDir(sourceDir);

    for (const VellumBank::SourceRecord &row : table(tables, QStringLiteral("CategoryInfo")).records) {
        const QString prefix = row.value(QStringLiteral("Remark"));
        // A row with no Remark gets no picture set.
        if (prefix.isEmpty())
            continue;
        const QString caption = row.value(QStringLiteral("DisplayText"));
        // pid "0" marks a top-level category, drawn as a toolbar button whose icon is chosen by
        // OrderIndex. Any other pid gives a group caption bar.
        if (row.value(QStringLiteral("pid")) == QLatin1String("0")) {
            const QString key = row.value(QStringLiteral("OrderIndex"));
            // writePictureSet calls the lambda three times before returning, so key and caption
            // are still alive when captured by reference.
            writePictureSet(prefix, [&](int state) { return toolbarPicture(key, caption, state); });
        } else {
            writePictureSet(prefix, [&](int state) { return groupPicture(caption, state); });
        }
    }

    QString title;
    for (const VellumBank::SourceRecord &row : table(tables, QStringLiteral("ParamConfig")).records) {
        const QString key = row.value(QStringLiteral("ParamKey"));
        // ParamKey 12 names the item-icon set. An empty ParamValue writes nothing, and every
        // non-empty key-12 row writes its own set.
        if (key == QLatin1String("12") && !row.value(QStringLiteral("ParamValue")).isEmpty())
            writePictureSet(row.value(QStringLiteral("ParamValue")), itemIcon);
        // ParamKey 5 supplies the product title. A later key-5 row overrides an earlier one, and
        // with none the certificates use the fixed fallback below.
        if (key == QLatin1String("5"))
            title = row.value(QStringLiteral("ParamDesc"));
    }

    for (const VellumBank::SourceRecord &row : table(tables, QStringLiteral("CategoryType")).records) {
        // One button per category type, each named by its CategoryTypeID, such as CateType_3_1.jpg
        // for ID 3.
        save(categoryTypeButton(row.value(QStringLiteral("CategoryTypeText"))),
             QStringLiteral("images/Template/CateType_%1_1.jpg").arg(row.value(QStringLiteral("CategoryTypeID"))));
    }

    save(titleBar(), QStringLiteral("images/ShellFrame/MainContentTitle.jpg"));
    // The numbered buttons W_1.jpg to W_200.jpg are a fixed range, independent of the bank.
    for (int n = 1; n <= 200; ++n)
        save(numberButton(n), QStringLiteral("images/Template/W_%1.jpg").arg(n));

    // With a title, the product name is the title inside book-title brackets. Without one it is a
    // fixed phrase.
    const QString product = title.isEmpty() ? QStringLiteral("本软件") : QStringLiteral("《%1》").arg(title);
    // Each certificate passes four body lines and a number line, the amount certificate()'s layout
    // has room for above the stamp.
    save(certificate(QStringLiteral("软件出版证明"),
                     {QStringLiteral("兹证明："), QStringLiteral("%1").arg(product),
                      QStringLiteral("由 Lumora 软件出版社出版发行，"), QStringLiteral("内容经审核，准予出版。")},
                     QStringLiteral("证明编号：LMR-2026-0001（示例）")),
         QStringLiteral("images/Template/Lumora软件出版社证明.jpg"));
    save(certificate(QStringLiteral("计算机软件著作权登记证书"),
                     {QStringLiteral("软件名称：%1").arg(product), QStringLiteral("著作权人：Lumora 软件出版社"),
                      QStringLiteral("权利取得方式：原始取得"), QStringLiteral("权利范围：全部权利")},
                     QStringLiteral("登记号：2026SR000000（示例）")),
         QStringLiteral("images/Template/Lumora软件版权证.jpg"));
    // The .gif suffix sends this one picture through GifWriter instead of QImage.
    save(policyBanner(), QStringLiteral("images/Template/zhengce.gif"));

    // Inline question pictures: every "[~name]" in any text of the bank.
    static const QRegularExpression marker(QStringLiteral("\\[~([^\\]]*)\\]"));
    // A set, so a picture named by many questions is drawn once. Every field of every table is
    // scanned, not only question text.
    QSet<QString> names;
    for (const VellumBank::SourceTable &t : tables) {
        for (const VellumBank::SourceRecord &row : t.records) {
            for (const VellumBank::SourceField &field : row.fields) {
                for (auto it = marker.globalMatch(field.value); it.hasNext();)
                    names.insert(it.next().captured(1));
            }
        }
    }
    for (const QString &name : names) {
        // Names must be plain file names so each lands directly in images/Test Images/. Any empty
        // name or name with a separator stops the run before that picture is written.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            throw VellumError(QStringLiteral("Inline picture name \"%1\" must be a plain file name").arg(name));
        // The name's suffix picks the format in save. A name whose suffix gives no writable format
        // fails there and throws.
        save(inlinePicture(name), QStringLiteral("images/Test Images/") + name);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A QGuiApplication has to exist before fonts are used to draw text.
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // Exit codes: 2 for wrong usage, 1 when generate throws a VellumError, and 0 after every
    // picture is written.
    if (args.size() != 3) {
        err << "usage: vellum-art <bank-source-dir> <program-dir>\n";
        return 2;
    }
    // Set before generate runs, because save resolves every output path against it.
    g_programDir = args.at(2);
    try {
        generate(args.at(1));
    } catch (const VellumError &e) {
        err << "vellum-art: " << e.message() << Qt::endl;
        return 1;
    }
    // g_written counts every saved file, including each of the three states of every picture set.
    QTextStream(stdout) << "vellum-art: " << g_written << " pictures in " << QDir(g_programDir).absolutePath() << Qt::endl;
    return 0;
}
