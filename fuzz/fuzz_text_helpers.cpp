// The text helpers that take apart and fill texts from the bank and the pages:
// GetSubStr, FillTemplate and WithoutLastChar.
//
// Input: line 1 the field number, line 2 the separator, the rest the text; for
// FillTemplate the separator line is the fragment and the text holds the values,
// one per line.
#include "FuzzSupport.h"

#include "core/GlobaUnit.h"
#include "shell/markup/QuestionMarkup.h"

namespace {

void checkGetSubStr(const QString &numberLine, const QString &separator, const QString &text)
{
    bool isNumber = false;
    const int n = numberLine.toInt(&isNumber);
    const QString field = GetSubStr(text, isNumber ? n : numberLine.size(), separator);
    Fuzz::require(field.isEmpty() || text.contains(field), "GetSubStr returned text that is not part of its input", field);
    if (separator.isEmpty() || !text.contains(separator)) {
        Fuzz::require(field == text, "GetSubStr without a separator in the text must return the text", field);
        return;
    }
    const QStringList fields = text.split(separator);
    if (isNumber && n >= 1 && n < fields.size() && !fields.at(n - 1).isEmpty())
        Fuzz::require(field == fields.at(n - 1), "GetSubStr missed a non-empty field", field);
}

void checkFillTemplate(const QString &fragment, const QString &valueText)
{
    const QStringList values = valueText.split(QLatin1Char('\n'));
    Fuzz::refusalAllowed([&] {
        const QString filled = Markup::FillTemplate(fragment, values);
        for (const QString &value : values)
            Fuzz::require(filled.contains(value), "FillTemplate lost a value", value);
    });
}

void checkWithoutLastChar(const QString &text)
{
    const QString cut = Markup::WithoutLastChar(text);
    Fuzz::require(text.startsWith(cut), "WithoutLastChar changed the front of the text");
    Fuzz::require(text.isEmpty() ? cut.isEmpty() : text.size() - cut.size() >= 1 && text.size() - cut.size() <= 2,
                  "WithoutLastChar removed other than one character");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::forEachText(data, size, [](const QString &input) {
        const QStringList parts = Fuzz::leadingLines(input, 2);
        checkGetSubStr(parts.at(0), parts.at(1), parts.at(2));
        checkFillTemplate(parts.at(1), parts.at(2));
        checkWithoutLastChar(input);
    });
    return 0;
}
