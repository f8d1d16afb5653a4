#include "passwords.h"

#include "pbkdf2.h"

#include <QRandomGenerator>

namespace DevServer {

namespace {

constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

int currentIterations = Passwords::defaultIterations;

QByteArray derive(const QString &password, const QByteArray &salt, int rounds)
{
    return pbkdf2Sha256(password.toUtf8(), salt, rounds);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          count / int(sizeof(quint32)));
    return bytes;
}

} // namespace

void Passwords::setIterations(int iterations)
{
    currentIterations = iterations;
}

int Passwords::iterations()
{
    return currentIterations;
}

PasswordHash hashPassword(const QString &password)
{
    const QByteArray salt = randomBytes(saltBytes);
    return PasswordHash{salt, currentIterations, derive(password, salt, currentIterations)};
}

bool isOutdated(const PasswordHash &stored)
{
    return stored.iterations < currentIterations;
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
