#pragma once

#include "core/bank/BankRows.h"

#include <QString>
#include <QStringList>

// HTML fragments of the question pages. The template page's scripts find every
// part of a question by the element ids written here, so ids, hidden values and
// event attributes must not change. Values are inserted without escaping:
// question texts, options, answers and prompts carry markup of their own.
namespace Markup {

// Fills a fragment positionally: each "%s" or "%d" takes the next value in turn,
// "%%" becomes one "%", any other "%" stays as it is. Inserted values are never
// scanned again, so a value may itself contain "%s", "%1" or "%%". Raises
// VellumError when the number of values differs from the number of placeholders.
QString FillTemplate(const QString &fragment, const QStringList &values);

// A list built with a separator after every item, without its last character
// (the empty text stays empty). A list handed over without its final separator
// therefore loses the last character of its last item.
QString WithoutLastChar(const QString &list);

// Bank text made safe inside a double-quoted attribute value: & < > " ' become
// character references, so the page reads back exactly the stored text.
QString AttributeText(const QString &text);

// Bank text made safe as the content of a <textarea>: "&" and "<" become
// character references, so a stored "</textarea>" cannot end the box and the box
// holds exactly the stored text.
QString TextAreaText(const QString &text);

// Plain bank text (a lesson's passage, vocabulary, notes or translation) as page
// markup: the text escaped, each line break a <br>, each picture marker "[~name]"
// a picture element as ExpandInlineImages writes it.
QString TextWithPictures(const QString &text);

// The file:// URL under which the page loads the inline picture `name` from
// "images/Test Images/" of the program folder; spaces and other characters that
// cannot stand in a URL or an HTML attribute are percent-encoded.
QString InlineImageUrl(const QString &name);

// Replaces every inline picture marker "[~name]" by <img src="URL">, with the URL
// of InlineImageUrl. A "[~" without a following "]" gives the URL of the picture
// folder itself and leaves the text after it unchanged.
QString ExpandInlineImages(const QString &text);

// One question: k = block key, t = answer type ("0"/"1" radio buttons, "2" check
// boxes, "3" a text box, else no input), number = the displayed number (the
// question's OrderIndex when empty).
QString BuildQuestionHtml(const QString &k, const QString &t, const Bank::Question &question, const QString &number);

// The number button of one question.
QString BuildQuestionButton(const QString &k, const Bank::Question &question, const QString &number);

// One category block. idList carries a "," after every MedicalID.
QString BuildCategoryBlock(const QString &k, const QString &firstId, const QString &idList, const QString &typeText,
                           const QString &questions, const QString &subCategory);

// The previous/next buttons followed by the block's number buttons.
QString BuildCategoryButtons(const QString &k, const QString &buttons);

// One category-type button with its hidden NeedShowButtons flag ("1" or "0").
QString BuildCategoryTypeButton(const QString &k, const QString &flag);

// The hidden inputs div_CatagoryIDs and div_CatagoryTexts; both lists carry a ","
// after every item.
QString BuildCategoryList(const QString &keys, const QString &texts);

} // namespace Markup
