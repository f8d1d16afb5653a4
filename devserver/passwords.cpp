#include "passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace DevServer {

namespace {

// Enough to make guessing slow while keeping the start with a seed of several
// accounts well under a second.
constexpr int iterations = 20000;
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              rounds, hashBytes);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          count / int(sizeof(quint32)));
    return bytes;
}

} // namespace

PasswordHash hashPassword(const QString &password)
{
    const QByteArray salt = randomBytes(saltBytes);
    return PasswordHash{salt, iterations, derive(password, salt, iterations)};
}

bool verifyPassword(const QString &password, const PasswordHash &stored)
{
    if (stored.iterations <= 0 || stored.hash.size() != hashBytes)
        return false;
    const QByteArray candidate = derive(password, stored.salt, stored.iterations);
    unsigned char difference = 0;
    for (int i = 0; i < hashBytes; ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ stored.hash[i]);
    return difference == 0;
}

} // namespace DevServer
