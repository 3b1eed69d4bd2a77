#pragma once

// A file layer over SQLite's own (the "unix" VFS) that names every change a
// connection makes to a file before it is made: "write <file>", "sync <file>",
// "truncate <file>", "delete <file>"; a file of a copy being made (in the
// backup folder, or a restore copy) as "copy <file>". A crash test hands each to its step
// counter and kills the process at one of them, so that a kill lands inside a
// commit (between the journal and the database, between the two files of one
// transaction) and not only between the program's own steps.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QByteArray>

#include <atomic>
#include <QFileInfo>
#include <QString>

namespace CrashPointVfs {

using StepFn = void (*)(const char *step);

namespace detail {

inline StepFn g_step = nullptr;
// Bytes SQLite may still write before the disk is full; negative: no limit.
inline std::atomic<qint64> g_writeBudget{-1};
inline sqlite3_vfs *g_real = nullptr;

struct File
{
    sqlite3_file base;
    sqlite3_file *real;
    QByteArray name; // the file's name without its folder
};

inline QByteArray shownName(const char *path)
{
    const QString p = QString::fromUtf8(path);
    QByteArray name = QFileInfo(p).fileName().toUtf8();
    // A super-journal's name ends in random digits: one name for every run.
    const qsizetype mj = name.lastIndexOf("-mj");
    if (mj > 0)
        name.truncate(mj + 3);
    const bool copy = p.contains(QLatin1String("/Backups/")) || p.contains(QLatin1String(".restore"));
    return copy ? QByteArray("copy ") + name : name;
}

inline void step(const char *what, const QByteArray &name)
{
    if (!g_step)
        return;
    const QByteArray text = QByteArray(what) + ' ' + name;
    g_step(text.constData());
}

inline File *self(sqlite3_file *f) { return reinterpret_cast<File *>(f); }

inline int xClose(sqlite3_file *f)
{
    const int rc = self(f)->real->pMethods ? self(f)->real->pMethods->xClose(self(f)->real) : SQLITE_OK;
    self(f)->name.~QByteArray();
    return rc;
}
inline int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 o) { return self(f)->real->pMethods->xRead(self(f)->real, p, n, o); }
inline int xWrite(sqlite3_file *f, const void *p, int n, sqlite3_int64 o)
{
    step("write", self(f)->name);
    // As the "unix" layer answers a write that finds the disk full.
    if (g_writeBudget.load() >= 0 && g_writeBudget.fetch_sub(n) < n) {
        g_writeBudget.store(0);
        return SQLITE_FULL;
    }
    return self(f)->real->pMethods->xWrite(self(f)->real, p, n, o);
}
inline int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    step("truncate", self(f)->name);
    return self(f)->real->pMethods->xTruncate(self(f)->real, size);
}
inline int xSync(sqlite3_file *f, int flags)
{
    step("sync", self(f)->name);
    return self(f)->real->pMethods->xSync(self(f)->real, flags);
}
inline int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return self(f)->real->pMethods->xFileSize(self(f)->real, size); }
inline int xLock(sqlite3_file *f, int l) { return self(f)->real->pMethods->xLock(self(f)->real, l); }
inline int xUnlock(sqlite3_file *f, int l) { return self(f)->real->pMethods->xUnlock(self(f)->real, l); }
inline int xCheckReservedLock(sqlite3_file *f, int *out) { return self(f)->real->pMethods->xCheckReservedLock(self(f)->real, out); }
inline int xFileControl(sqlite3_file *f, int op, void *arg) { return self(f)->real->pMethods->xFileControl(self(f)->real, op, arg); }
inline int xSectorSize(sqlite3_file *f) { return self(f)->real->pMethods->xSectorSize(self(f)->real); }
inline int xDeviceCharacteristics(sqlite3_file *f) { return self(f)->real->pMethods->xDeviceCharacteristics(self(f)->real); }
inline int xShmMap(sqlite3_file *f, int i, int sz, int w, void volatile **pp) { return self(f)->real->pMethods->xShmMap(self(f)->real, i, sz, w, pp); }
inline int xShmLock(sqlite3_file *f, int o, int n, int fl) { return self(f)->real->pMethods->xShmLock(self(f)->real, o, n, fl); }
inline void xShmBarrier(sqlite3_file *f) { self(f)->real->pMethods->xShmBarrier(self(f)->real); }
inline int xShmUnmap(sqlite3_file *f, int d) { return self(f)->real->pMethods->xShmUnmap(self(f)->real, d); }
inline int xFetch(sqlite3_file *f, sqlite3_int64 o, int n, void **pp) { return self(f)->real->pMethods->xFetch(self(f)->real, o, n, pp); }
inline int xUnfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return self(f)->real->pMethods->xUnfetch(self(f)->real, o, p); }

inline const sqlite3_io_methods Methods = {3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                           xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                           xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};

inline int xOpen(sqlite3_vfs *, const char *zName, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = self(f);
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    new (&file->name) QByteArray(zName ? shownName(zName) : QByteArray("temp"));
    const int rc = g_real->xOpen(g_real, zName, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed open leaves nothing to close.
        if (file->real->pMethods)
            file->real->pMethods->xClose(file->real);
        file->name.~QByteArray();
        file->base.pMethods = nullptr;
        return rc;
    }
    file->base.pMethods = &Methods;
    return rc;
}
inline int xDelete(sqlite3_vfs *, const char *zName, int syncDir)
{
    step("delete", shownName(zName));
    return g_real->xDelete(g_real, zName, syncDir);
}
inline int xAccess(sqlite3_vfs *, const char *z, int flags, int *out) { return g_real->xAccess(g_real, z, flags, out); }
inline int xFullPathname(sqlite3_vfs *, const char *z, int n, char *out) { return g_real->xFullPathname(g_real, z, n, out); }
inline void *xDlOpen(sqlite3_vfs *, const char *z) { return g_real->xDlOpen(g_real, z); }
inline void xDlError(sqlite3_vfs *, int n, char *z) { g_real->xDlError(g_real, n, z); }
inline void (*xDlSym(sqlite3_vfs *, void *h, const char *z))(void) { return g_real->xDlSym(g_real, h, z); }
inline void xDlClose(sqlite3_vfs *, void *h) { g_real->xDlClose(g_real, h); }
inline int xRandomness(sqlite3_vfs *, int n, char *out) { return g_real->xRandomness(g_real, n, out); }
inline int xSleep(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
inline int xCurrentTime(sqlite3_vfs *, double *out) { return g_real->xCurrentTime(g_real, out); }
inline int xGetLastError(sqlite3_vfs *, int n, char *z) { return g_real->xGetLastError(g_real, n, z); }
inline int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out) { return g_real->xCurrentTimeInt64(g_real, out); }

} // namespace detail

// Puts the layer under every connection opened from now on. `step` is called
// before each change while it is set (SetStep(nullptr) to pause).
inline void Install()
{
    using namespace detail;
    static sqlite3_vfs vfs{};
    g_real = sqlite3_vfs_find(nullptr);
    vfs = *g_real;
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    vfs.zName = "crashpoints";
    vfs.pAppData = nullptr;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 1);
}

inline void SetStep(StepFn fn) { detail::g_step = fn; }

// From now on SQLite may write `bytes` more, then every write finds the disk
// full; -1 lifts the limit.
inline void SetWriteBudget(qint64 bytes) { detail::g_writeBudget.store(bytes); }

} // namespace CrashPointVfs
