/*
 * Turns bank questions into the HTML fragments that the template page's scripts read. FillTemplate
 * is the one way values enter a fragment; the Build functions hand it the block key, question id
 * and texts in the fixed order each fragment's placeholders expect. Escaping helpers cover
 * attribute values, textarea content and plain text, and picture markers "[~name]" become img
 * elements whose URLs point into the program folder. Question and option texts go in as markup;
 * values placed inside attributes are escaped first.
 */
#include "shell/markup/QuestionMarkup.h"

#include "core/GlobaUnit.h"
#include "shell/markup/Fragments.h"
#include "core/VellumError.h"

#include <QUrl>

namespace Markup {

namespace {

const QString PictureFolder = QStringLiteral("images/Test Images/");
const QString MarkerOpen = QStringLiteral("[~");
const QChar MarkerClose = QLatin1Char(']');

// The displayed number: the caller's, or the question's own OrderIndex.
QString displayedNumber(const Bank::Question &question, const QString &number)
{
    // An empty number falls back to the question's own OrderIndex.
    return number.isEmpty() ? question.orderIndex : number;
}

} // namespace

QString FillTemplate(const QString &fragment, const QStringList &values)
{
    // Example: "a%sb%%c%d" with {"X", "Y"} gives "aXb%cY"; a value that contains "%s" is copied
    // and not scanned again.
    QString result;
    result.reserve(fragment.size() + 16 * values.size());
    qsizetype next = 0;
    const qsizetype size = fragment.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = fragment.at(i);
        // A "%" as the very last character has no conversion after it and is copied as it is.
        if (c == QLatin1Char('%') && i + 1 < size) {
            const QChar conversion = fragment.at(i + 1);
            if (conversion == QLatin1Char('s') || conversion == QLatin1Char('d')) {
                if (next >= values.size())
                    throw VellumError(QStringLiteral("Too few values for the fragment: %1").arg(fragment.left(80)));
                result += values.at(next++);
                // Skips the conversion character that was just consumed.
                ++i;
                continue;
            }
            if (conversion == QLatin1Char('%')) {
                result += c;
                ++i;
                continue;
            }
        }
        result += c;
    }
    // Checked after the scan, so values left over are reported as well as missing ones.
    if (next != values.size())
        throw VellumError(QStringLiteral("Too many values for the fragment: %1").arg(fragment.left(80)));
    return result;
}

QString WithoutLastChar(const QString &list)
{
    qsizetype cut = list.size() - 1;
    // An empty list gives a cut of -1 and comes back unchanged.
    if (cut < 0)
        return list;
    // A character outside the basic plane is one character, not two halves.
    if (cut > 0 && list.at(cut).isLowSurrogate() && list.at(cut - 1).isHighSurrogate())
        --cut;
    return list.left(cut);
}

QString AttributeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Each character is replaced once and the output is never scanned again, so a stored
        // "&amp;" becomes "&amp;amp;" and reads back as "&amp;".
        case '&': out += QStringLiteral("&amp;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString TextAreaText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // Only "&" and "<" need escaping here; quotes and ">" stay as they are, since textarea
        // content is not an attribute.
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Text as the content of an element: markup characters escaped, and CR LF, CR
// or LF each one line break.
QString textAsMarkup(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '\r':
            // "a\r\nb" gives one <br>, while "a\r\rb" gives two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("<br>");
            break;
        case '\n': out += QStringLiteral("<br>"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

QString InlineImageUrl(const QString &name)
{
    // The bank was written on Windows, where "\" separates folders.
    QString relative = name;
    // Backslashes become slashes before the path is made into a URL, so a name like "sub\pic.png"
    // finds the subfolder.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // FullyEncoded percent-encodes spaces and other characters not allowed in a URL, but leaves
    // "&" and the quotes, which are replaced next.
    QString url = QUrl::fromLocalFile(ProgramDir() + PictureFolder + relative).toString(QUrl::FullyEncoded);
    // The URL goes into a double-quoted attribute: "&" could start a character
    // reference there, and the quotes would end the attribute.
    url.replace(QLatin1Char('&'), QStringLiteral("%26"));
    url.replace(QLatin1Char('\''), QStringLiteral("%27"));
    url.replace(QLatin1Char('"'), QStringLiteral("%22"));
    return url;
}

QString ExpandInlineImages(const QString &text)
{
    QString result;
    QStringView rest(text);
    for (qsizetype at = rest.indexOf(MarkerOpen); at >= 0; at = rest.indexOf(MarkerOpen)) {
        // The text before the marker is copied unchanged as markup, and the marker's "[~" is used
        // up.
        result += rest.left(at);
        rest = rest.mid(at + MarkerOpen.size());
        const qsizetype close = rest.indexOf(MarkerClose);
        // Without a closing "]" the name is empty, the picture URL is the folder's, and the text
        // after "[~" is kept.
        const QString name = close >= 0 ? rest.left(close).toString() : QString();
        result += FillTemplate(Fragments::ImageTag, {InlineImageUrl(name)});
        if (close >= 0)
            rest = rest.mid(close + 1);
    }
    result += rest;
    return result;
}

QString TextWithPictures(const QString &text)
{
    QString result;
    QStringView rest(text);
    for (qsizetype at = rest.indexOf(MarkerOpen); at >= 0; at = rest.indexOf(MarkerOpen)) {
        // Unlike ExpandInlineImages, the text between the markers is escaped and its line breaks
        // become <br>; only the picture tags go in as markup.
        result += textAsMarkup(rest.left(at));
        rest = rest.mid(at + MarkerOpen.size());
        const qsizetype close = rest.indexOf(MarkerClose);
        const QString name = close >= 0 ? rest.left(close).toString() : QString();
        result += FillTemplate(Fragments::ImageTag, {InlineImageUrl(name)});
        rest = close >= 0 ? rest.mid(close + 1) : rest;
    }
    result += textAsMarkup(rest);
    return result;
}

QString BuildQuestionHtml(const QString &k, const QString &t, const Bank::Question &question, const QString &number)
{
    using namespace Fragments;
    const QString &q = question.id;
    // QHead takes k and q three times, then the type, then k, q, the number and the question text,
    // in that fixed order.
    QString html = FillTemplate(QHead, {k, q, k, q, t, k, q, displayedNumber(question, number), ExpandInlineImages(question.text)});
    // The flag button goes between the hidden type and the label, a child of the
    // question's own div, before any bank text that could close the div early.
    html.insert(html.indexOf(QLatin1String("<Label id=\"Question_")), FillTemplate(FlagButton, {q, q}));

    if (Bank::IsChoiceType(t)) {
        // Type "2" gets check boxes; the other choice types get radio buttons.
        const QString &line = t == QLatin1String("2") ? QCheck : QRadio;
        for (qsizetype i = 0; i < question.options.size(); ++i) {
            // Options are lettered from their index: index 2 becomes "C".
            const QString letter(QChar(static_cast<char16_t>(u'A' + i)));
            html += FillTemplate(line, {k, q, letter, k, q, letter, letter, ExpandInlineImages(question.options.at(i))});
        }
    } else if (t == QLatin1String("3")) {
        html += FillTemplate(QText, {k, q, k, q});
    }
    // The answer block shows the answer as stored; the hidden true answer is an
    // attribute value, where a quote or "&" in the answer would cut it short.
    html += FillTemplate(QAns, {k, q, question.answer, question.prompt, k, q, k, q,
                                AttributeText(ExpandInlineImages(question.answer)), k, q});
    return html;
}

QString BuildQuestionButton(const QString &k, const Bank::Question &question, const QString &number)
{
    return FillTemplate(Fragments::QButton, {k, question.id, displayedNumber(question, number), question.id});
}

QString BuildCategoryBlock(const QString &k, const QString &firstId, const QString &idList, const QString &typeText,
                           const QString &questions, const QString &subCategory)
{
    const QString typeName = AttributeText(typeText);
    // The type text is escaped, the id list loses its trailing comma, and the empty value fills
    // one placeholder of the block.
    return FillTemplate(Fragments::Block, {k, k, firstId, k, typeName, WithoutLastChar(idList), k, typeName, k, QString(),
                                           subCategory, questions});
}

QString BuildCategoryButtons(const QString &k, const QString &buttons)
{
    // The previous/next pair comes before the number buttons inside the wrapper.
    return FillTemplate(Fragments::BtnWrap, {k, FillTemplate(Fragments::LastNext, {k, k}) + buttons});
}

QString BuildCategoryTypeButton(const QString &k, const QString &flag)
{
    return FillTemplate(Fragments::TypeButton, {k, k, k, k, k, flag});
}

QString BuildCategoryList(const QString &keys, const QString &texts)
{
    // Both lists lose their trailing comma; the texts are escaped after the cut, so the cut never
    // splits a character reference.
    return FillTemplate(Fragments::CatList, {WithoutLastChar(keys), AttributeText(WithoutLastChar(texts))});
}

} // namespace Markup
