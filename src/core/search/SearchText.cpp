#include "core/search/SearchText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace Search {

namespace {

// Bank texts are written by hand: the entities they actually use.
const QHash<QString, QString> &NamedEntities()
{
    static const QHash<QString, QString> entities{
        {QStringLiteral("nbsp"), QStringLiteral(" ")}, {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},   {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")}, {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("middot"), QStringLiteral("·")}, {QStringLiteral("hellip"), QStringLiteral("…")},
    };
    return entities;
}

QString DecodeEntities(const QString &text)
{
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString name = m.captured(1);
        QString value;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = (name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X')))
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t c = code;
                value = QString::fromUcs4(&c, 1);
            }
        } else {
            value = NamedEntities().value(name.toLower(), m.captured(0));
        }
        out += value;
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

bool IsWordChar(char32_t c)
{
    return QChar::isLetterOrNumber(c) && !IsCjk(c);
}

// Code points of a text, unpaired surrogates dropped.
std::vector<char32_t> CodePoints(const QString &text)
{
    std::vector<char32_t> out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (!c.isSurrogate()) {
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString FromCodePoints(const std::vector<char32_t> &cps, size_t from, size_t count)
{
    return QString::fromUcs4(cps.data() + from, static_cast<qsizetype>(count));
}

QString Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString PlainText(const QString &markup)
{
    static const QRegularExpression picture(QStringLiteral("\\[~[^\\]]*\\]"));
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression scriptOrStyle(QStringLiteral("<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
                                                  QRegularExpression::DotMatchesEverythingOption
                                                      | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("</?[a-zA-Z!][^>]*>"));
    static const QRegularExpression space(QStringLiteral("[\\s\\x{0}-\\x{1f}\\x{7f}\\x{3000}]+"));
    QString text = markup;
    text.remove(picture);
    text.replace(comment, QStringLiteral(" "));
    text.replace(scriptOrStyle, QStringLiteral(" "));
    // A tag separates words: "<br>" between two words must not join them.
    text.replace(tag, QStringLiteral(" "));
    text = DecodeEntities(text);
    text.replace(space, QStringLiteral(" "));
    return text.trimmed();
}

QString FoldAccents(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        const ushort u = c.unicode();
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // Ligatures and full-width letters and digits as plain ones; other
        // compatibility forms (full-width Chinese punctuation) stay as written.
        if ((u >= 0xFB00 && u <= 0xFB06) || (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A)
            || (u >= 0xFF41 && u <= 0xFF5A))
            out += QString(c).normalized(QString::NormalizationForm_KC);
        else
            out += c;
    }
    return out.normalized(QString::NormalizationForm_C);
}

QString IndexText(const QString &plain)
{
    const QString folded = FoldAccents(plain);
    QString out;
    out.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        if (c.unicode() < 0x80) {
            out += c;
        } else if (c.isSurrogate()) {
            out += c; // supplementary ideographs and letters stay as they are
        } else if (IsCjk(c.unicode()) || c.isNumber()) {
            out += c;
        } else if (c.isLetter()) {
            out += c.toCaseFolded();
        } else {
            switch (c.unicode()) {
            case 0x2018: case 0x2019: case 0x02BC: out += QLatin1Char('\''); break;
            case 0x201C: case 0x201D: out += QLatin1Char('"'); break;
            case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: out += QLatin1Char('-'); break;
            default:
                // Chinese punctuation and other signs: kept for the snippet, set
                // apart from an English word beside it (Chinese is matched in `zh`).
                auto asciiWord = [](QChar n) { return n.unicode() < 0x80 && n.isLetterOrNumber(); };
                if (i > 0 && asciiWord(folded.at(i - 1)))
                    out += QLatin1Char(' ');
                out += c;
                if (i + 1 < folded.size() && asciiWord(folded.at(i + 1)))
                    out += QLatin1Char(' ');
            }
        }
    }
    return out;
}

bool IsCjk(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF)     // unified ideographs
           || (c >= 0x3400 && c <= 0x4DBF)  // extension A
           || (c >= 0x20000 && c <= 0x2FA1F) // extensions B.., compatibility supplement
           || (c >= 0xF900 && c <= 0xFAFF)  // compatibility ideographs
           || (c >= 0x3040 && c <= 0x30FF)  // kana
           || (c >= 0xAC00 && c <= 0xD7AF); // hangul syllables
}

QString ChineseGrams(const QString &text)
{
    const std::vector<char32_t> cps = CodePoints(text);
    QStringList grams;
    size_t i = 0;
    while (i < cps.size()) {
        if (!IsCjk(cps[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < cps.size() && IsCjk(cps[end]))
            ++end;
        for (size_t k = i; k + 1 < end; ++k)
            grams << FromCodePoints(cps, k, 2);
        grams << FromCodePoints(cps, end - 1, 1);
        i = end;
    }
    return grams.join(QLatin1Char(' '));
}

Query ParseQuery(const QString &typed)
{
    Query query;
    const std::vector<char32_t> cps = CodePoints(FoldAccents(typed));
    enum class Last { None, Word, Run } last = Last::None;
    size_t i = 0;
    while (i < cps.size()) {
        size_t end = i;
        if (IsCjk(cps[i])) {
            while (end < cps.size() && IsCjk(cps[end]))
                ++end;
            query.chineseRuns << FromCodePoints(cps, i, end - i);
            last = Last::Run;
        } else if (IsWordChar(cps[i])) {
            while (end < cps.size() && IsWordChar(cps[end]))
                ++end;
            query.words << FromCodePoints(cps, i, end - i).toCaseFolded();
            last = Last::Word;
        } else {
            ++i;
            last = Last::None;
            continue;
        }
        i = end;
    }
    // Still being typed: the query ends inside its last word. A Chinese run is
    // matched by substring already; only a single character needs its prefix form.
    query.lastIsPrefix = last != Last::None;
    return query;
}

namespace {

bool IsStopWord(const QString &word)
{
    static const QSet<QString> words{
        QStringLiteral("a"),    QStringLiteral("an"),   QStringLiteral("and"),   QStringLiteral("are"),
        QStringLiteral("as"),   QStringLiteral("at"),   QStringLiteral("be"),    QStringLiteral("by"),
        QStringLiteral("for"),  QStringLiteral("from"), QStringLiteral("in"),    QStringLiteral("is"),
        QStringLiteral("it"),   QStringLiteral("of"),   QStringLiteral("on"),    QStringLiteral("or"),
        QStringLiteral("that"), QStringLiteral("the"),  QStringLiteral("this"),  QStringLiteral("to"),
        QStringLiteral("was"),  QStringLiteral("were"), QStringLiteral("which"), QStringLiteral("with"),
    };
    return words.contains(word);
}

} // namespace

QString MatchExpression(const Query &query)
{
    QStringList parts;
    // The commonest words stand in nearly every text: they narrow nothing and
    // their long lists of texts are what makes a query slow. They count only
    // when the query has nothing else.
    QStringList words;
    for (const QString &word : query.words) {
        if (!IsStopWord(word))
            words << word;
    }
    const bool lastKept = !query.words.isEmpty() && !words.isEmpty() && words.last() == query.words.last();
    if (words.isEmpty() && query.chineseRuns.isEmpty())
        words = query.words;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A word being typed matches as a prefix once it has three letters; a
        // shorter one would meet a large share of all the words of the bank.
        const bool prefix = query.lastIsPrefix && i == words.size() - 1 && query.chineseRuns.isEmpty()
                            && (lastKept || words.size() == query.words.size()) && words.at(i).size() >= 3;
        // Words hold letters and digits only: nothing in them can end the quotes.
        parts << QStringLiteral("\"") + words.at(i) + (prefix ? QStringLiteral("*\"") : QStringLiteral("\""));
    }
    for (const QString &run : query.chineseRuns) {
        const QString grams = ChineseGrams(run);
        const bool single = !grams.contains(QLatin1Char(' '));
        // One character: every pair that starts with it, and a run that ends with it.
        // Longer runs: the phrase of their pairs without the run's last character alone.
        QString phrase = single ? grams + QLatin1Char('*') : grams.left(grams.lastIndexOf(QLatin1Char(' ')));
        parts << QLatin1Char('"') + phrase + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

QString WithoutMarkers(const QString &markedSnippet)
{
    QString text = markedSnippet;
    text.remove(MatchStart);
    text.remove(MatchEnd);
    return text;
}

QString SnippetHtml(const QString &markedSnippet, const Query &query)
{
    // Chinese runs are marked here: the snippet of the `en` column knows only words.
    QString marked = markedSnippet;
    for (const QString &run : query.chineseRuns) {
        QString next;
        qsizetype from = 0;
        for (qsizetype at = marked.indexOf(run); at >= 0; at = marked.indexOf(run, from)) {
            next += QStringView(marked).mid(from, at - from);
            next += MatchStart + run + MatchEnd;
            from = at + run.size();
        }
        next += QStringView(marked).mid(from);
        marked = next;
    }
    QString html;
    QString plain;
    int depth = 0;
    auto flush = [&] {
        html += Escaped(plain);
        plain.clear();
    };
    for (const QChar c : marked) {
        if (c == MatchStart) {
            flush();
            if (depth++ == 0)
                html += QStringLiteral("<b>");
        } else if (c == MatchEnd) {
            flush();
            if (depth > 0 && --depth == 0)
                html += QStringLiteral("</b>");
        } else {
            plain += c;
        }
    }
    flush();
    if (depth > 0)
        html += QStringLiteral("</b>");
    return html;
}

QString ChineseSnippet(const QString &plain, const Query &query, int context)
{
    const QString run = query.chineseRuns.value(0);
    const qsizetype at = run.isEmpty() ? -1 : plain.indexOf(run);
    if (at < 0)
        return plain.left(2 * context) + (plain.size() > 2 * context ? QStringLiteral("…") : QString());
    qsizetype from = std::max<qsizetype>(0, at - context);
    qsizetype to = std::min<qsizetype>(plain.size(), at + run.size() + context);
    // Whole English words at the edges (up to a word's length more).
    const auto inWord = [&plain](qsizetype i) { return plain.at(i).isLetterOrNumber() && !IsCjk(plain.at(i).unicode()); };
    for (int extra = 0; from > 0 && extra < 20 && inWord(from - 1) && inWord(from); ++extra)
        --from;
    for (int extra = 0; to < plain.size() && extra < 20 && inWord(to - 1) && inWord(to); ++extra)
        ++to;
    QString out = from > 0 ? QStringLiteral("…") : QString();
    out += QStringView(plain).mid(from, at - from);
    out += MatchStart + run + MatchEnd;
    out += QStringView(plain).mid(at + run.size(), to - at - run.size());
    if (to < plain.size())
        out += QStringLiteral("…");
    return out;
}

} // namespace Search
