#pragma once

#include <QByteArray>
#include <QString>

// SQLCipher turns a passphrase into a file's key with 64 000 rounds of PBKDF2
// over the file's salt at every open: tens of milliseconds each time, and the
// program opens the same few files many times (the bank, the learner file, the
// backups it checks), at start and on worker threads. The key of a file is
// derived here once per passphrase and salt and handed to SQLCipher as a raw key
// with that salt, which it uses as it is. The keys stay in this process's memory
// only, like the passphrase they come from.
namespace DerivedKeys {

// The raw key ("x'<key><salt>'") for an encrypted file, or an empty array where
// the passphrase itself must be used (no passphrase, a plain file). A file still
// to be written (missing or empty) gets a new random salt.
QByteArray RawKeyFor(const QString &fileName, const QByteArray &passphrase);

// Whether a connection's SQLCipher (its version and its rounds, as its pragmas
// "cipher_version" and "kdf_iter" tell) derives keys as they are derived here: a
// new file is written with a raw key only then, so that the passphrase alone
// always opens it.
bool DerivesAsSQLCipher(const QString &cipherVersion, int rounds);

// Called when a raw key was refused but the passphrase opened the same file: this
// SQLCipher derives keys another way, so the passphrase is used from then on.
void StopDeriving();

// Derives the keys of the existing files on threads of their own, one a file,
// while the caller goes on: a start needs the bank's key and the learner file's
// one after the other, and each takes tens of milliseconds of one processor. A
// RawKeyFor of a file whose key is being derived waits for that derivation
// instead of repeating it. The threads end before the process does.
void DeriveAhead(const QStringList &fileNames, const QByteArray &passphrase);

// How many keys this process has derived (a test's view of the cache).
int Derivations();

} // namespace DerivedKeys
