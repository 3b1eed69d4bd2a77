#pragma once

#include <QString>

#include <optional>

class TdmMain;

// The information pages (table testinfo) and the map from an information
// group's CategoryID to its page (ParamConfig key 13). Values reach SQL only as
// bound parameters; a failed query has been shown by the data module.
namespace Bank {

// The information id that the pairs "category:info;" give the category id. A pair
// matches only when the text before its first ":" is the whole category id; the
// walk ends at the first empty pair. Empty when no pair matches.
QString MatchInfoId(const QString &pairs, const QString &categoryId);

// MatchInfoId over the stored key-13 list; empty when the row is missing or the
// query failed.
QString InfoIdFor(TdmMain &dm, const QString &categoryId);

// The stored page (Content, a complete HTML document) of the information id; no
// value when there is no such page or the query failed.
std::optional<QString> InfoPage(TdmMain &dm, const QString &infoId);

} // namespace Bank
