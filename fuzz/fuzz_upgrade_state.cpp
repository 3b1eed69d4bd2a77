// The upgrade state file (UserInfo.Dat) that the download leaves for the next start.
#include "FuzzSupport.h"

#include "core/MainDm.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_dir = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString fileName = g_dir->filePath(QStringLiteral("UserInfo.Dat"));
    {
        QFile file(fileName);
        Fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the state file");
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
        file.flush();
        // QSettings keeps a file it has read until its time or size changes; each
        // input gets a time of its own so that none is read from that cache.
        static qint64 inputNumber = 0;
        file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++inputNumber), QFileDevice::FileModificationTime);
    }
    const QString state = ReadUpgradeState(fileName);
    if (!QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).contains("NeedUpdate"))
        Fuzz::require(state == QLatin1String("0"), "a state file without the key must read as 0", state);
    return 0;
}
