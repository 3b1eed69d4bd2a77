#pragma once

#include <QString>

// Information pages are stored as complete HTML documents and shown as they are,
// except that the contact page names three pictures by paths that only resolve
// under the program folder's images/Template/.
namespace Markup {

// The contact page with its three picture paths made absolute under the program
// folder (which ends in "/"): every occurrence, letter case ignored, in a fixed
// order. Paths written with backslashes are left as they are.
QString ContactPageDocument(const QString &storedPage, const QString &programDir);

} // namespace Markup
