/*
 * Rewrites the contact page's picture paths so that they resolve under images/Template/.
 */
#include "shell/markup/InfoPages.h"

#include <QPair>

namespace Markup {

QString ContactPageDocument(const QString &storedPage)
{
    static const QPair<QString, QString> rewrites[] = {
        {QStringLiteral("images/ShellFrame/Lumora软件出版社证明.jpg"), QStringLiteral("images/Template/Lumora软件出版社证明.jpg")},
        {QStringLiteral("images/ShellFrame/Lumora软件版权证.jpg"), QStringLiteral("images/Template/Lumora软件版权证.jpg")},
        {QStringLiteral("images/Template/zhengce.gif"), QStringLiteral("images/Template/zhengce.gif")},
    };
    QString page = storedPage;
    // Each pair runs over the whole page in table order, so a later pair also sees text an earlier
    // one wrote.
    for (const auto &[from, to] : rewrites)
        page.replace(from, to, Qt::CaseInsensitive);
    return page;
}

} // namespace Markup
