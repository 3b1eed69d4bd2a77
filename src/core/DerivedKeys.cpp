#include "core/DerivedKeys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QWaitCondition>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <thread>
#include <vector>

namespace DerivedKeys {

namespace {

// SQLCipher 3's own settings: a 16-byte salt at the start of the file, PBKDF2
// with HMAC-SHA1, 64 000 rounds, a 32-byte key.
constexpr int SaltSize = 16;
constexpr int Rounds = 64000;
constexpr int KeySize = 32;
// Enough for every file a session opens; the cache starts over past it.
constexpr int MaxKept = 64;

QMutex mutex;
QHash<QByteArray, QByteArray> kept; // passphrase + salt -> raw key text
QSet<QByteArray> underway;          // being derived now, by another thread
QWaitCondition derived;             // one of those is done
std::atomic<int> derivations{0};
std::atomic<bool> stopped{false};

// The salt of an existing encrypted file; for a file still to be written (missing
// or empty) a new random one.
QByteArray saltOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists() || file.size() == 0) {
        QByteArray salt(SaltSize, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), SaltSize) != 1)
            return {};
        return salt;
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = file.read(SaltSize);
    // A plain SQLite file starts with its own header, not a salt.
    if (salt.size() < SaltSize || salt.startsWith("SQLite format 3"))
        return {};
    return salt;
}

} // namespace

QByteArray RawKeyFor(const QString &fileName, const QByteArray &passphrase)
{
    if (passphrase.isEmpty() || stopped.load())
        return {};
    const QByteArray salt = saltOf(fileName);
    if (salt.isEmpty())
        return {};
    const QByteArray id = passphrase + '\0' + salt;
    {
        QMutexLocker lock(&mutex);
        while (underway.contains(id))
            derived.wait(&mutex);
        const auto found = kept.constFind(id);
        if (found != kept.constEnd())
            return *found;
        underway.insert(id);
    }
    unsigned char key[KeySize];
    const bool ok = PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), static_cast<int>(passphrase.size()),
                                           reinterpret_cast<const unsigned char *>(salt.constData()), SaltSize, Rounds,
                                           KeySize, key) == 1;
    QByteArray raw;
    if (ok) {
        ++derivations;
        raw = "x'" + QByteArray(reinterpret_cast<const char *>(key), KeySize).toHex() + salt.toHex() + '\'';
    }
    OPENSSL_cleanse(key, KeySize);
    const QMutexLocker lock(&mutex);
    underway.remove(id);
    derived.wakeAll();
    if (!ok)
        return {};
    if (kept.size() >= MaxKept)
        kept.clear();
    kept.insert(id, raw);
    return raw;
}

namespace {

// The threads of DeriveAhead, joined when the process ends.
struct AheadThreads
{
    std::vector<std::thread> threads;
    ~AheadThreads()
    {
        for (std::thread &thread : threads)
            thread.join();
    }
};

AheadThreads ahead;

} // namespace

void DeriveAhead(const QStringList &fileNames, const QByteArray &passphrase)
{
    if (passphrase.isEmpty() || stopped.load())
        return;
    for (const QString &fileName : fileNames) {
        // Only a written file: a new one gets its salt (and its key) when it is made.
        if (QFileInfo(fileName).size() > 0)
            ahead.threads.emplace_back([fileName, passphrase] { RawKeyFor(fileName, passphrase); });
    }
}

bool DerivesAsSQLCipher(const QString &cipherVersion, int rounds)
{
    // SQLCipher 3 always derives with PBKDF2-HMAC-SHA1; only its rounds can be set.
    return cipherVersion.startsWith(QLatin1String("3.")) && rounds == Rounds;
}

void StopDeriving()
{
    stopped = true;
    const QMutexLocker lock(&mutex);
    kept.clear();
}

int Derivations()
{
    return derivations.load();
}

} // namespace DerivedKeys
