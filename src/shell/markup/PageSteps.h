#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A page is built as an ordered list of steps: element contents written, page
// functions run and page variables set. The page builders return them as plain
// data; one writer (QuestionPage) sends them into the view, and tests compare them.
namespace Markup {

struct PageStep
{
    enum Kind {
        InnerHtml, // target = element id, value = markup
        InnerText, // target = element id, value = text (never parsed as markup)
        Script,    // target = a call of a page function
        Var,       // target = page variable, value = its new value
        TypeBar,   // value = whether the category-type bar is wanted; the writer
                   // hides it, or shows it again only when it had hidden it
        Later,     // a later part of a long page: target = the id of its anchor,
                   // value = {questions, number buttons} (QStringList); written
                   // before the anchors once the page is painted, in order
    };
    Kind kind;
    QString target;
    QVariant value;

    bool operator==(const PageStep &other) const
    {
        return kind == other.kind && target == other.target && value == other.value;
    }
};

using PageSteps = QList<PageStep>;

} // namespace Markup
