// vellum-icon: draws the program's icon, an open book under a medical cross on a
// teal tile, as a scalable SVG and as PNGs in the sizes of the desktop's icon
// theme. Both come from one list of shapes, so the sizes cannot drift apart.
//   vellum-icon OUTDIR ICON-NAME
// writes OUTDIR/hicolor/scalable/apps/ICON-NAME.svg and
// OUTDIR/hicolor/<n>x<n>/apps/ICON-NAME.png for n in 16 22 24 32 48 64 128 256.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

// Drawn on a 256 x 256 canvas.
constexpr int Canvas = 256;
// Each size is rendered from the vector shapes on its own rather than scaled down from a larger
// PNG. The first size that fails to write stops the run.
const int PngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Shape
{
    // kind decides which of the geometry fields below is read. The fields for other kinds stay
    // empty.
    enum Kind { RoundedRect, Polygon, Circle } kind;
    QColor fill;
    QRectF box;         // RoundedRect, Circle
    qreal radius = 0;   // RoundedRect
    QPolygonF points;   // Polygon
};

std::vector<Shape> iconShapes()
{
    const QColor tile(0x2f, 0x6f, 0x7e);
    const QColor page(0xff, 0xff, 0xff);
    const QColor pageShade(0xe3, 0xef, 0xf1);
    const QColor spine(0x24, 0x59, 0x66);
    const QColor seal(0xc0, 0x39, 0x2b);
    const QColor line(0xb8, 0xcd, 0xd3);
    std::vector<Shape> shapes;
    // Shapes are painted first to last, so the order here is the stacking order: the tile at the
    // bottom, and the white cross bars after the seal circle they sit on.
    shapes.push_back({Shape::RoundedRect, tile, QRectF(16, 16, 224, 224), 44, {}});
    // The open book: two pages meeting at the spine.
    shapes.push_back({Shape::Polygon, spine, {}, 0, QPolygonF({{36, 104}, {128, 120}, {220, 104}, {220, 216}, {128, 228}, {36, 216}})});
    shapes.push_back({Shape::Polygon, page, {}, 0, QPolygonF({{44, 98}, {124, 114}, {124, 216}, {44, 202}})});
    shapes.push_back({Shape::Polygon, pageShade, {}, 0, QPolygonF({{132, 114}, {212, 98}, {212, 202}, {132, 216}})});
    // Lines of text on both pages.
    for (int i = 0; i < 3; ++i) {
        // Three rows 22 units apart, at y = 134, 156 and 178. Each row is a thin slanted quad that
        // follows its page's tilt toward the spine.
        const qreal y = 134 + i * 22;
        shapes.push_back({Shape::Polygon, line, {}, 0, QPolygonF({{58, y - 12}, {110, y - 2}, {110, y + 5}, {58, y - 5}})});
        shapes.push_back({Shape::Polygon, line, {}, 0, QPolygonF({{146, y - 2}, {198, y - 12}, {198, y - 5}, {146, y + 5}})});
    }
    // The medical cross above the book.
    shapes.push_back({Shape::Circle, seal, QRectF(94, 30, 68, 68), 0, {}});
    shapes.push_back({Shape::RoundedRect, page, QRectF(120, 42, 16, 44), 3, {}});
    shapes.push_back({Shape::RoundedRect, page, QRectF(106, 56, 44, 16), 3, {}});
    return shapes;
}

QString svgOf(const std::vector<Shape> &shapes)
{
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Canvas << "\" height=\"" << Canvas
        << "\" viewBox=\"0 0 " << Canvas << ' ' << Canvas << "\">\n";
    for (const Shape &s : shapes) {
        // QColor::name gives #rrggbb, which SVG takes directly as a fill.
        const QString fill = s.fill.name();
        switch (s.kind) {
        case Shape::RoundedRect:
            out << "  <rect x=\"" << s.box.x() << "\" y=\"" << s.box.y() << "\" width=\"" << s.box.width()
                << "\" height=\"" << s.box.height() << "\" rx=\"" << s.radius << "\" fill=\"" << fill << "\"/>\n";
            break;
        case Shape::Circle:
            // The circle's box is square, so half its width is the radius. The seal's 68-unit box
            // at (94, 30) gives r = 34 centred at (128, 64).
            out << "  <circle cx=\"" << s.box.center().x() << "\" cy=\"" << s.box.center().y() << "\" r=\""
                << s.box.width() / 2 << "\" fill=\"" << fill << "\"/>\n";
            break;
        case Shape::Polygon: {
            out << "  <polygon points=\"";
            for (int i = 0; i < s.points.size(); ++i)
                out << (i ? " " : "") << s.points[i].x() << ',' << s.points[i].y();
            out << "\" fill=\"" << fill << "\"/>\n";
            break;
        }
        }
    }
    out << "</svg>\n";
    return svg;
}

QImage pngOf(const std::vector<Shape> &shapes, int size)
{
    // A transparent premultiplied ARGB image keeps the corners outside the rounded tile
    // see-through in every PNG.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling maps the 256-unit canvas onto the target size, for example by 0.0625 for the
    // 16-pixel icon, so one shape list serves every size.
    painter.scale(qreal(size) / Canvas, qreal(size) / Canvas);
    // No pen: shapes are only filled, the same as in the SVG, which gives no stroke.
    painter.setPen(Qt::NoPen);
    for (const Shape &s : shapes) {
        painter.setBrush(s.fill);
        switch (s.kind) {
        case Shape::RoundedRect: painter.drawRoundedRect(s.box, s.radius, s.radius); break;
        case Shape::Circle: painter.drawEllipse(s.box); break;
        case Shape::Polygon: painter.drawPolygon(s.points); break;
        }
    }
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate makes a shorter file fully replace an older one. The result is false if opening
    // fails or fewer bytes are written than given.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: vellum-icon OUTDIR ICON-NAME\n", stderr);
        return 2;
    }
    // All output goes under OUTDIR/hicolor/, the folder layout of the desktop icon theme.
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    const QString name = QString::fromLocal8Bit(argv[2]);
    const std::vector<Shape> shapes = iconShapes();
    // Exit code 1 on any write failure, 2 on wrong arguments, and 0 only when the SVG and every
    // PNG are written.
    if (!writeFile(out + QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg"), svgOf(shapes).toUtf8())) {
        std::fprintf(stderr, "vellum-icon: cannot write the SVG icon into %s\n", qPrintable(out));
        return 1;
    }
    for (int size : PngSizes) {
        const QString path = out + QStringLiteral("%1x%1/apps/").arg(size) + name + QStringLiteral(".png");
        // The size folder is created here because QImage::save does not create missing
        // directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!pngOf(shapes, size).save(path, "PNG")) {
            std::fprintf(stderr, "vellum-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
