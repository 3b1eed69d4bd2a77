#pragma once

#include <QList>
#include <QString>

#include <optional>

class TdmMain;

// The category tree (table CategoryInfo): the modules of the toolbar, the groups
// and items of a module's side bar. Values reach SQL only as bound parameters. A
// failed read has been shown by the data module and gives no value.
namespace Bank {

// A module: a top-level category (pid 0).
struct ModuleRow
{
    int id = 0;      // CategoryID
    QString key;     // OrderIndex: the toolbar key
    QString caption; // DisplayText
    QString picture; // Remark: the prefix of the button's picture set, or empty
};

// A group of a module's side bar.
struct GroupRow
{
    QString id;      // CategoryID, as text
    QString caption; // DisplayText
    QString picture; // Remark: the prefix of the caption's picture set, or empty
};

// An item of a side-bar group.
struct ItemRow
{
    int id = 0;      // CategoryID
    QString caption; // DisplayText
};

// The modules in OrderIndex order.
std::optional<QList<ModuleRow>> Modules(TdmMain &dm);

// The groups of a module (the categories under it) in CategoryID order.
std::optional<QList<GroupRow>> GroupsOf(TdmMain &dm, qint64 moduleCategoryId);

// The items of a group (the categories under it) in CategoryID order.
std::optional<QList<ItemRow>> ItemsOf(TdmMain &dm, qint64 groupCategoryId);

} // namespace Bank
