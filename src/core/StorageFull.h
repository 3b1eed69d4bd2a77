#pragma once

#include "core/VellumError.h"

#include <QLatin1String>

// Whether a failure was SQLite finding no room to write (SQLITE_FULL: the disk
// or the file system's quota is full). Every SQLite failure text of the program
// carries SQLite's own description of its code.
inline bool IsStorageFull(const QString &failure)
{
    return failure.contains(QLatin1String("database or disk is full"));
}
inline bool IsStorageFull(const VellumError &error)
{
    return IsStorageFull(error.message());
}
