#pragma once

#include "core/VellumError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets. Every target hands the product functions
// the texts an outside source could send: the bytes read as UTF-8 (what files and
// the network deliver), and the same bytes read as raw UTF-16 (what a page script
// can hand over, unpaired surrogates included).
namespace Fuzz {

template<typename Check>
void forEachText(const std::uint8_t *data, std::size_t size, Check check)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    check(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
    if (size >= 2) {
        QString utf16(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            utf16[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        check(utf16);
    }
}

// The first `count` lines of the text, then the rest as one last part: the
// seeds stay readable ("3\n,\n1,2,3,").
inline QStringList leadingLines(const QString &text, int count)
{
    QStringList parts;
    qsizetype from = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            break;
        parts << text.mid(from, end - from);
        from = end + 1;
    }
    while (parts.size() < count)
        parts << QString();
    parts << text.mid(from);
    return parts;
}

// Ends the run with a finding when a property of the product does not hold.
[[noreturn]] inline void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

inline void require(bool holds, const char *what, const QString &detail = QString())
{
    if (!holds)
        fail(what, detail);
}

// Runs a reader whose documented way to refuse input is a VellumError; any
// other exception escapes and ends the run as a finding.
template<typename Read>
void refusalAllowed(Read read)
{
    try {
        read();
    } catch (const VellumError &) {
    }
}

} // namespace Fuzz
