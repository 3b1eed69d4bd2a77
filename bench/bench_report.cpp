// The report of a benchmark run (not a test): reads the figure lines that the
// benchmark programs printed, one file per bank, and prints one table with the
// median, minimum and maximum of every figure, banks side by side; writes them
// to a JSON file and draws the click-to-painted times by page size into a PNG.
//
//   bench_report --cores N --runs N --json FILE --png FILE demo=FILE [large=FILE]
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One named figure of one bank, collected over all the runs; median, min and max read only the
// samples, so callers must check that samples is not empty first, as cell, firstCell, toJson and
// plot do.
struct Figure
{
    QString name;
    QString unit;
    // The largest page size printed on any of the figure's lines; 0 when no line gave a number.
    int pageSize = 0;
    QList<double> samples; // values of the runs that gave one
    int failed = 0;        // runs whose wait timed out

    double median() const
    {
        // Sorts a copy so the samples keep the order of the runs for the JSON; an even count
        // averages the middle pair, so 3, 1, 4, 2 gives (2 + 3) / 2 = 2.5.
        QList<double> v = samples;
        std::sort(v.begin(), v.end());
        const qsizetype n = v.size();
        return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
    }
    double min() const { return *std::min_element(samples.cbegin(), samples.cend()); }
    double max() const { return *std::max_element(samples.cbegin(), samples.cend()); }
};

// One bank's figures in the order they were first printed.
struct Column
{
    QString bank;
    QList<Figure> figures;

    // Linear search by exact name, so "<name>" and "<name> [first]" are two separate figures.
    Figure *find(const QString &name)
    {
        for (Figure &f : figures)
            if (f.name == name)
                return &f;
        return nullptr;
    }
    // Reuses the non-const search; the pointer it returns is only read by the const callers.
    const Figure *find(const QString &name) const { return const_cast<Column *>(this)->find(name); }
};

// Lines "figure<TAB>name<TAB>value<TAB>unit<TAB>page size"; a negative time is a
// wait that timed out.
bool readColumn(const QString &bank, const QString &fileName, Column &column)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    column.bank = bank;
    while (!file.atEnd()) {
        // Trimming drops the newline before splitting; lines with other than five fields or
        // another first word are skipped, so any other output of a benchmark can stay in the file.
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
        if (parts.size() != 5 || parts.at(0) != QLatin1String("figure"))
            continue;
        Figure *figure = column.find(parts.at(1));
        if (!figure) {
            // The unit comes from the first line of a figure, and later lines cannot change it.
            column.figures.append(Figure{parts.at(1), parts.at(3), 0, {}, 0});
            // The pointer is used only before the next append, which could move the list's
            // elements.
            figure = &column.figures.last();
        }
        // A page size that is not a number counts as 0, so it cannot lower a size already seen.
        figure->pageSize = std::max(figure->pageSize, parts.at(4).toInt());
        const double value = parts.at(2).toDouble();
        // Only millisecond figures treat a negative value as a timeout; negatives in other units
        // stay samples.
        if (value < 0 && figure->unit == QLatin1String("ms"))
            ++figure->failed;
        else
            figure->samples.append(value);
    }
    return true;
}

// Always 27 characters wide, matching the header: median in 9, then min and max in 8 each with a
// space between; a timeout note is appended beyond that width.
QString cell(const Figure *figure)
{
    // A bank without this figure gets blank padding so the following banks stay aligned.
    if (!figure)
        return QStringLiteral("%1").arg(QString(), 27);
    if (figure->samples.isEmpty())
        return QStringLiteral("%1").arg(QStringLiteral("timed out"), 27);
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(figure->median(), 9, 'f', 1)
                       .arg(figure->min(), 8, 'f', 1)
                       .arg(figure->max(), 8, 'f', 1);
    if (figure->failed)
        text += QStringLiteral(" (%1 timed out)").arg(figure->failed);
    return text;
}

// A figure of the first time in a session is named "<name> [first]": it stands in
// the "first" column of the row of <name>.
const QString FirstSuffix = QStringLiteral(" [first]");

// Nine characters wide, the width of the "<bank> first" header; only the median of first times is
// shown.
QString firstCell(const Figure *figure)
{
    if (!figure)
        return QStringLiteral("%1").arg(QString(), 9);
    if (figure->samples.isEmpty())
        return QStringLiteral("%1").arg(QStringLiteral("timed out"), 9);
    return QStringLiteral("%1").arg(figure->median(), 9, 'f', 1);
}

void printTable(const QList<Column> &columns, int cores, int runs)
{
    QTextStream out(stdout);
    out << "vellum benchmark: " << cores << " cores (nproc), " << runs << " runs; times from the input event to the page painted;\n"
        << "first: the first time in the session (median); later: the same input again (median, min, max)\n";
    // Negative field widths left-align: 44 for the name and 6 for the unit, the same as every row
    // below.
    out << QStringLiteral("%1 %2").arg(QString(), -44).arg(QString(), -6);
    for (const Column &c : columns)
        out << QStringLiteral("   %1 %2").arg(QStringLiteral("%1 first").arg(c.bank), 9).arg(QStringLiteral("later: median      min      max"), 27);
    out << '\n';
    QStringList names;
    for (const Column &c : columns)
        for (const Figure &f : c.figures) {
            // Stripping the suffix puts a first time in the row of its figure; rows follow the
            // order of first appearance, bank by bank.
            const QString name = f.name.endsWith(FirstSuffix) ? f.name.chopped(FirstSuffix.size()) : f.name;
            if (!names.contains(name))
                names << name;
        }
    for (const QString &name : names) {
        QString unit;
        for (const Column &c : columns)
            if (const Figure *f = c.find(name) ? c.find(name) : c.find(name + FirstSuffix))
                unit = f->unit;
        out << QStringLiteral("%1 %2").arg(name, -44).arg(unit, -6);
        for (const Column &c : columns)
            out << QStringLiteral("   ") << firstCell(c.find(name + FirstSuffix)) << QStringLiteral(" ") << cell(c.find(name));
        out << '\n';
    }
}

QJsonObject toJson(const QList<Column> &columns, int cores, int runs)
{
    QJsonObject banks;
    for (const Column &c : columns) {
        QJsonArray figures;
        for (const Figure &f : c.figures) {
            QJsonObject o{{QStringLiteral("name"), f.name}, {QStringLiteral("unit"), f.unit}, {QStringLiteral("timedOut"), f.failed}};
            // Figures printed without a page size leave the key out instead of writing 0.
            if (f.pageSize > 0)
                o.insert(QStringLiteral("pageSize"), f.pageSize);
            QJsonArray samples;
            for (double v : f.samples)
                samples.append(v);
            o.insert(QStringLiteral("samples"), samples);
            // A figure whose runs all timed out keeps its empty samples and timeout count but has
            // no median, min or max.
            if (!f.samples.isEmpty()) {
                o.insert(QStringLiteral("median"), f.median());
                o.insert(QStringLiteral("min"), f.min());
                o.insert(QStringLiteral("max"), f.max());
            }
            figures.append(o);
        }
        banks.insert(c.bank, figures);
    }
    return {{QStringLiteral("cores"), cores}, {QStringLiteral("runs"), runs}, {QStringLiteral("banks"), banks}};
}

// Click-to-painted medians by page size, with the minimum-to-maximum range as a
// bar, one colour per bank.
QImage plot(const QList<Column> &columns)
{
    // Colours repeat for a third bank and beyond via the modulo below.
    const QList<QColor> colours{QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e)};
    QImage image(900, 560, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Plot rectangle inside the image; the margins hold the title, axis labels and tick numbers.
    const QRect area(80, 50, 780, 430);

    int maxSize = 0;
    double maxMs = 0;
    for (const Column &c : columns)
        for (const Figure &f : c.figures)
            if (f.pageSize > 0 && f.unit == QLatin1String("ms") && !f.samples.isEmpty() && !f.name.endsWith(FirstSuffix)) {
                maxSize = std::max(maxSize, f.pageSize);
                maxMs = std::max(maxMs, f.max());
            }
    // Pages run from a handful of questions to a review of thousands, and times
    // from one frame to seconds: both axes are logarithmic, in whole decades.
    const double sizeFrom = 1;
    // Rounds up to a whole decade with at least 10: a largest page of 3400 gives log10 3.53,
    // ceiling 4, an axis to 10000.
    const double sizeTo = std::pow(10.0, std::ceil(std::log10(std::max(10, maxSize))));
    const double msFrom = 10;
    // At least 100 ms; a slowest maximum of 2300 ms gives an axis up to 10000 ms, starting at 10
    // ms.
    const double msTo = std::pow(10.0, std::ceil(std::log10(std::max(100.0, maxMs))));
    // Fraction of the log axis; values below the start are clamped to it, so share(100, 10, 1000)
    // is (2 - 1) / (3 - 1) = 0.5, and 5 ms sits on the bottom edge.
    auto share = [](double value, double from, double to) {
        return (std::log10(std::max(value, from)) - std::log10(from)) / (std::log10(to) - std::log10(from));
    };
    // Screen y grows downward, so times are measured up from the bottom edge.
    auto at = [&](double size, double ms) {
        return QPointF(area.left() + share(size, sizeFrom, sizeTo) * area.width(),
                       area.bottom() - share(ms, msFrom, msTo) * area.height());
    };
    // Grid lines at 1, 2 and 5 of every decade; the decades are labelled.
    auto ticks = [](double from, double to) {
        // From 1 to 100 this gives 1, 2, 5, 10, 20, 50, 100: the end of the axis is added once
        // after the loop.
        QList<double> values;
        for (double decade = from; decade < to; decade *= 10)
            for (const double step : {1.0, 2.0, 5.0})
                values << decade * step;
        values << to;
        return values;
    };

    p.drawText(QRect(0, 10, image.width(), 24), Qt::AlignCenter,
               QStringLiteral("Click to page painted, by questions or words on the page (median, min-max; log scales)"));
    p.setPen(Qt::black);
    p.drawRect(area);
    for (const double ms : ticks(msFrom, msTo)) {
        // Only the y coordinate is used; the size passed is irrelevant.
        const QPointF y = at(sizeFrom, ms);
        p.setPen(QColor(0xdd, 0xdd, 0xdd));
        p.drawLine(QPointF(area.left(), y.y()), QPointF(area.right(), y.y()));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y.y() - 8, area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(ms));
    }
    for (const double size : ticks(sizeFrom, sizeTo)) {
        const QPointF x = at(size, msFrom);
        p.setPen(QColor(0xdd, 0xdd, 0xdd));
        p.drawLine(QPointF(x.x(), area.top()), QPointF(x.x(), area.bottom()));
        p.setPen(Qt::black);
        p.drawText(QRectF(x.x() - 30, area.bottom() + 4, 60, 16), Qt::AlignCenter, QString::number(size));
    }
    p.drawText(QRect(area.left(), area.bottom() + 24, area.width(), 18), Qt::AlignCenter, QStringLiteral("questions / words on the page"));
    p.save();
    // Moves the origin to the left margin and turns it so the "ms" label reads upward; save and
    // restore undo this before the points are drawn.
    p.translate(18, area.center().y());
    p.rotate(-90);
    p.drawText(QRect(-100, -10, 200, 20), Qt::AlignCenter, QStringLiteral("ms"));
    p.restore();

    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QColor colour = colours.at(i % colours.size());
        p.setPen(QPen(colour, 2));
        p.setBrush(colour);
        int drawn = 0;
        for (const Figure &f : columns.at(i).figures) {
            if (f.pageSize <= 0 || f.unit != QLatin1String("ms") || f.samples.isEmpty() || f.name.endsWith(FirstSuffix))
                continue;
            // Labels of neighbouring points above and below in turn, so that they do not overlap.
            const QPointF label = ++drawn % 2 ? QPointF(8, -4) : QPointF(8, 12);
            const double dx = i * 6; // banks side by side at the same size
            const QPointF lo = at(f.pageSize, f.min()) + QPointF(dx, 0);
            const QPointF hi = at(f.pageSize, f.max()) + QPointF(dx, 0);
            const QPointF mid = at(f.pageSize, f.median()) + QPointF(dx, 0);
            p.drawLine(lo, hi);
            p.drawEllipse(mid, 4, 4);
            p.drawText(mid + label, f.name);
        }
        // Legend square, filled by the brush set to the bank's colour, one row of 18 pixels per
        // bank.
        p.drawRect(QRectF(area.left() + 10, area.top() + 10 + i * 18, 10, 10));
        p.drawText(QPointF(area.left() + 26, area.top() + 20 + i * 18), columns.at(i).bank);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // A QGuiApplication must exist before QFont and QPainter on a QImage are used.
    QGuiApplication app(argc, argv);
    int cores = 0;
    int runs = 0;
    QString json;
    QString png;
    QList<Column> columns;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option given as the last argument has no value, falls through to the checks below and
        // ends in the usage message.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--cores") && hasValue)
            cores = args.at(++i).toInt();
        else if (a == QLatin1String("--runs") && hasValue)
            runs = args.at(++i).toInt();
        else if (a == QLatin1String("--json") && hasValue)
            json = args.at(++i);
        else if (a == QLatin1String("--png") && hasValue)
            png = args.at(++i);
        else if (a.contains(QLatin1Char('='))) {
            Column column;
            // The bank name is the text before the first '='; the file name is everything after
            // it, so it may contain '=' itself.
            if (!readColumn(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1), column)) {
                std::fprintf(stderr, "bench_report: cannot read %s\n", qPrintable(a));
                return 1;
            }
            columns << column;
        } else {
            // Exit code 2 for bad arguments, 1 for files that cannot be read or written.
            std::fprintf(stderr, "usage: bench_report --cores N --runs N --json FILE --png FILE bank=FILE...\n");
            return 2;
        }
    }
    // The table is printed even when no bank was given, and before any file is written.
    printTable(columns, cores, runs);
    if (!json.isEmpty()) {
        QFile file(json);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "bench_report: cannot write %s\n", qPrintable(json));
            return 1;
        }
        file.write(QJsonDocument(toJson(columns, cores, runs)).toJson());
    }
    // The image is drawn only when a PNG path was given; a failed save ends with exit code 1 after
    // the JSON is already written.
    if (!png.isEmpty() && !plot(columns).save(png)) {
        std::fprintf(stderr, "bench_report: cannot write %s\n", qPrintable(png));
        return 1;
    }
    return 0;
}
