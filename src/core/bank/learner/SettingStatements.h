#pragma once

#include <QHash>
#include <QString>

class TSQLiteDatabase;

// The learner's settings as text by key (table Setting of the learner file,
// attached to the bank's connection as `learner`).
namespace Bank::LearnerSettingRows {

// Every setting on record. Raises VellumError when the file cannot be read.
QHash<QString, QString> ReadAll(TSQLiteDatabase &db);
// Keeps the value of the key, replacing the one on record. Raises VellumError.
void Write(TSQLiteDatabase &db, const QString &key, const QString &value);

} // namespace Bank::LearnerSettingRows
