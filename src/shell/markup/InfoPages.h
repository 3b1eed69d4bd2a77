#pragma once

#include <QString>

// Information pages are stored as complete HTML documents and shown as they are,
// except that the contact page names three pictures by paths that only resolve
// under the program folder's images/Template/.
namespace Markup {

// The contact page with its three picture paths rewritten to their place under
// images/Template/, relative to the program folder the page is shown from (its
// base URL): every occurrence, letter case ignored, in a fixed order. A relative
// path holds no part of the folder's name, so a "#", "%", "?" or quote in it
// cannot cut the address short. Paths written with backslashes are left as they are.
QString ContactPageDocument(const QString &storedPage);

} // namespace Markup
