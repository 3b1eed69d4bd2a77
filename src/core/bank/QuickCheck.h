#pragma once

#include <QString>

class TSQLiteDatabase;

namespace Bank {

// SQLite's page check of one file of a connection ("main", or an attached
// schema by its name): the first fault it reports, or "ok". Reads every page;
// raises VellumError when the file cannot be read at all.
QString QuickCheckVerdict(TSQLiteDatabase &db, const QString &schema = QStringLiteral("main"));

} // namespace Bank
