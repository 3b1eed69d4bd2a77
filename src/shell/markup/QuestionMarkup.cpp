#include "shell/markup/QuestionMarkup.h"

#include "core/GlobaUnit.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QUrl>

namespace Markup {

namespace {

// The fragments below are the contract with the template page scripts; they are
// kept character for character, runs of spaces included.
const QString QuestionHead = QStringLiteral(R"html(<div id="Div_Question_%s_%s" style="display:none;"><input id="Question_Type_%s_%s" type="hidden" value="%s"/><Label id="Question_%s_%s">%s.%s</label><br>)html");
const QString RadioLine = QStringLiteral(R"html(<label><input class="radioAnswer" type="radio" id="Question_Radio_%s_%s_%s" name="Question_Radio_%s_%s" value="%s" onClick="ClickSelectItem(this);"/>%s.%s</label><br>)html");
const QString CheckBoxLine = QStringLiteral(R"html(<label><input class="checkboxAnswer" type="checkbox" id="Question_CheckBox_%s_%s_%s" name="Question_CheckBox_%s_%s" value="%s" onClick="ClickCheckBoxItem(this);"/>%s.%s</label><br>)html");
const QString TextLine = QStringLiteral(R"html(答案：<input class="textAnswer" type="text" id="Question_Text_%s_%s" name="Question_Text_%s_%s" onKeyPress="OnTextChange(this);"/><br/>)html");
const QString AnswerBlock = QStringLiteral(R"html(  <div id="Question_Ans_%s_%s" style="display:none">    正确答案:%s。%s    <input id="Question_Your_Ans_%s_%s" type="hidden" value=""/>    <input id="Question_True_Ans_%s_%s" type="hidden" value="%s"/>    <input id="Question_Ans_IsTrue_%s_%s" type="hidden" value=""/>  </div>  <br/></div>)html");
const QString QuestionButton = QStringLiteral(R"html(<input id="Question_Button_%s_%s" type="button" class="quesno" style="background:url(W_%s.jpg);" onclick='ClickQuestionNoBtn("%s")'/>)html");
const QString CategoryBlock = QStringLiteral(R"html(<div id="div_Catagory_%s" style="display:none;">  <input id="Select_QuestionNo_%s" type="hidden" value="%s"/>   <input id="Question_Numbers_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_HASCHILD_%s" name="%s" type="hidden" value="0"/>   <input id="Question_SubCategoryID_%s" name="%s" type="hidden" value="%s"/>   %s</div>)html");
const QString LastNextPair = QStringLiteral(R"html(<input id="Question_Last_%s" type="button" class="lastAndNext" value="上一题" onclick="ClickLastOrNext(-1)"/><input id="Question_Next_%s" type="button" class="lastAndNext" value="下一题" onclick="ClickLastOrNext(1)"/>)html");
const QString ButtonsWrapper = QStringLiteral(R"html(<div id="btns_Catagory_%s" style="display:none;">%s</div>)html");
const QString CategoryTypeButton = QStringLiteral(R"html(<input name="btn_cata_%s" id="btn_cata_%s" type="button" class="catatype" style="background:url(CateType_%s_1.jpg);" onMouseOver="MouseOverChangeCatagoryDiv(this);" onMouseOut="MouseOutChangeCatagoryDiv(this);" onclick='ChangeCatagoryDiv("%s");'/><input id="NeedShowButtons_%s" type="hidden" value="%s"/>)html");
const QString CategoryList = QStringLiteral(R"html(<input id="div_CatagoryIDs" type="hidden" value="%s"/><input id="div_CatagoryTexts" type="hidden" value="%s"/>)html");
const QString ImageTag = QStringLiteral(R"html(<img src="%s">)html");

const QString PictureFolder = QStringLiteral("images/Test Images/");
const QString MarkerOpen = QStringLiteral("[~");
const QChar MarkerClose = QLatin1Char(']');

// The displayed number: the caller's, or the question's own OrderIndex.
QString displayedNumber(const TSQLiteTable &row, const QString &number)
{
    return number.isEmpty() ? GetFieldStr(row, QStringLiteral("OrderIndex")) : number;
}

} // namespace

QString FillTemplate(const QString &fragment, const QStringList &values)
{
    QString result;
    result.reserve(fragment.size() + 16 * values.size());
    qsizetype next = 0;
    const qsizetype size = fragment.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = fragment.at(i);
        if (c == QLatin1Char('%') && i + 1 < size) {
            const QChar conversion = fragment.at(i + 1);
            if (conversion == QLatin1Char('s') || conversion == QLatin1Char('d')) {
                if (next >= values.size())
                    throw VellumError(QStringLiteral("Too few values for the fragment: %1").arg(fragment.left(80)));
                result += values.at(next++);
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
    if (next != values.size())
        throw VellumError(QStringLiteral("Too many values for the fragment: %1").arg(fragment.left(80)));
    return result;
}

QString WithoutLastChar(const QString &list)
{
    qsizetype cut = list.size() - 1;
    if (cut < 0)
        return list;
    // A character outside the basic plane is one character, not two halves.
    if (cut > 0 && list.at(cut).isLowSurrogate() && list.at(cut - 1).isHighSurrogate())
        --cut;
    return list.left(cut);
}

QString InlineImageUrl(const QString &name)
{
    // The bank was written on Windows, where "\" separates folders.
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
        result += rest.left(at);
        rest = rest.mid(at + MarkerOpen.size());
        const qsizetype close = rest.indexOf(MarkerClose);
        const QString name = close >= 0 ? rest.left(close).toString() : QString();
        result += FillTemplate(ImageTag, {InlineImageUrl(name)});
        if (close >= 0)
            rest = rest.mid(close + 1);
    }
    result += rest;
    return result;
}

QString BuildQuestionHtml(const QString &k, const QString &t, const TSQLiteTable &row, const QString &number)
{
    const QString q = GetFieldStr(row, QStringLiteral("MedicalID"));
    const QString n = displayedNumber(row, number);
    QString html = FillTemplate(QuestionHead, {k, q, k, q, t, k, q, n,
                                               ExpandInlineImages(GetFieldStr(row, QStringLiteral("QuestionText")))});

    const QString *optionLine = nullptr;
    if (t == QLatin1String("0") || t == QLatin1String("1"))
        optionLine = &RadioLine;
    else if (t == QLatin1String("2"))
        optionLine = &CheckBoxLine;
    if (optionLine) {
        const qint64 count = GetFieldInt(row, QStringLiteral("AnswerCount"));
        for (qint64 i = 0; i < count; ++i) {
            const QString letter(QChar(static_cast<char16_t>(u'A' + i)));
            html += FillTemplate(*optionLine, {k, q, letter, k, q, letter, letter,
                                               ExpandInlineImages(GetFieldStr(row, letter))});
        }
    } else if (t == QLatin1String("3")) {
        html += FillTemplate(TextLine, {k, q, k, q});
    }

    const QString answer = GetFieldStr(row, QStringLiteral("Answer"));
    html += FillTemplate(AnswerBlock, {k, q, answer, GetFieldStr(row, QStringLiteral("Prompt")), k, q, k, q,
                                       ExpandInlineImages(answer), k, q});
    return html;
}

QString BuildQuestionButton(const QString &k, const TSQLiteTable &row, const QString &number)
{
    const QString q = GetFieldStr(row, QStringLiteral("MedicalID"));
    return FillTemplate(QuestionButton, {k, q, displayedNumber(row, number), q});
}

QString BuildCategoryBlock(const QString &k, const QString &firstId, const QString &idList, const QString &typeText,
                           const QString &questions, const QString &subCategory)
{
    return FillTemplate(CategoryBlock, {k, k, firstId, k, typeText, WithoutLastChar(idList), k, typeText, k, QString(),
                                        subCategory, questions});
}

QString BuildCategoryButtons(const QString &k, const QString &buttons)
{
    return FillTemplate(ButtonsWrapper, {k, FillTemplate(LastNextPair, {k, k}) + buttons});
}

QString BuildCategoryTypeButton(const QString &k, const QString &flag)
{
    return FillTemplate(CategoryTypeButton, {k, k, k, k, k, flag});
}

QString BuildCategoryList(const QString &keys, const QString &texts)
{
    return FillTemplate(CategoryList, {WithoutLastChar(keys), WithoutLastChar(texts)});
}

} // namespace Markup
