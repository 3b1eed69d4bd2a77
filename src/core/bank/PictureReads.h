#pragma once

#include <QStringList>

#include <optional>

class TdmMain;

namespace Bank {

// The picture sets that the category tree names for the toolbar (its modules) and
// the side bars (the modules' groups), in tree order; rows without one are left
// out. No value when the query failed (already shown by the data module).
std::optional<QStringList> TreePictureSets(TdmMain &dm);

} // namespace Bank
