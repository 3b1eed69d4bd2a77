// Inline-picture expansion of question texts from the bank: "[~name]" becomes an
// <img> whose URL must stay inside its double-quoted attribute. Plain texts with
// markers become markup holding only line breaks and pictures; a passage made
// text of its box can neither end the box nor change on the way.
#include "FuzzSupport.h"

#include "core/GlobaUnit.h"
#include "shell/markup/QuestionMarkup.h"

#include <QDir>
#include <QRegularExpression>

namespace {

void checkUrl(const QString &name)
{
    const QString url = Markup::InlineImageUrl(name);
    for (const QChar c : url) {
        Fuzz::require(c.unicode() > 0x20 && c.unicode() < 0x7f, "picture URL holds a blank, control or non-ASCII character", url);
        Fuzz::require(c != QLatin1Char('"') && c != QLatin1Char('\'') && c != QLatin1Char('<') && c != QLatin1Char('>')
                          && c != QLatin1Char('&'),
                      "picture URL could leave its attribute", url);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A program folder with a blank in its path, as an installation may have.
    SetProgramDir(QDir::tempPath() + QStringLiteral("/vellum fuzz/"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::forEachText(data, size, [](const QString &text) {
        const QString html = Markup::ExpandInlineImages(text);
        if (!text.contains(QStringLiteral("[~")))
            Fuzz::require(html == text, "a text without picture markers changed");
        checkUrl(text);
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        checkUrl(close >= 0 ? text.left(close) : text);

        // Plain string search, not a regular expression: PCRE refuses a text with an
        // unpaired surrogate (the raw UTF-16 reading makes them) and removes nothing.
        QString rest = Markup::TextWithPictures(text);
        rest.remove(QStringLiteral("<br>"));
        const QString imageStart = QStringLiteral("<img src=\"");
        for (qsizetype at = rest.indexOf(imageStart); at >= 0; at = rest.indexOf(imageStart, at)) {
            const qsizetype end = rest.indexOf(QLatin1Char('"'), at + imageStart.size());
            if (end < 0 || rest.mid(end, 2) != QLatin1String("\">"))
                break; // left in place: the check below reports it
            rest.remove(at, end + 2 - at);
        }
        Fuzz::require(!rest.contains(QLatin1Char('<')) && !rest.contains(QLatin1Char('>')),
                      "a plain text holds markup other than line breaks and pictures", rest);

        const QString boxed = Markup::TextAreaText(text);
        Fuzz::require(!boxed.contains(QLatin1Char('<')), "a passage could end its text box", boxed);
        QString back = boxed;
        back.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        Fuzz::require(back == text, "a passage in its text box differs from the stored text", boxed);
    });
    return 0;
}
