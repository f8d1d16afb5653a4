/*
 * Hashes new passwords with libsodium and checks given ones against either stored format. verify()
 * picks the checker from the row's iterations and salt, and a match also says whether the hash
 * should be made anew. The two limits are shared without a lock: initialise() writes them while
 * hash() and verifyArgon2() read them, so it has to finish before other threads start hashing.
 */
#include "passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

#include <sodium.h>

#include <array>

namespace DevServer::Passwords {

namespace {

constexpr qsizetype pbkdf2KeyBytes = 32;

unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// libsodium reads its string arguments as arrays of this size, terminated
// within it.
using SodiumString = std::array<char, crypto_pwhash_STRBYTES>;

std::optional<SodiumString> sodiumString(const QByteArray &text)
{
    // The longest text accepted is one byte short of the array, so the zero-filled rest holds the
    // terminator. An embedded zero is refused because libsodium would read only the part before
    // it.
    if (text.size() >= qsizetype(crypto_pwhash_STRBYTES) || text.contains('\0'))
        return std::nullopt;
    SodiumString string{};
    std::copy(text.cbegin(), text.cend(), string.begin());
    return string;
}

Verdict verifyArgon2(const QByteArray &password, const QByteArray &hash)
{
    const auto stored = sodiumString(hash);
    if (!stored || crypto_pwhash_str_verify(stored->data(), password.constData(),
                                            static_cast<unsigned long long>(password.size())) != 0)
        return {};
    // The cost is read from the stored string, so one made with other limits than the current ones
    // still matches but is reported as outdated.
    return {true, crypto_pwhash_str_needs_rehash(stored->data(), opsLimit, memLimit) != 0};
}

Verdict verifyPbkdf2(const QByteArray &password, const Stored &stored)
{
    if (stored.hash.size() != pbkdf2KeyBytes)
        return {};
    const QByteArray derived =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, stored.salt,
                                           stored.iterations, quint64(pbkdf2KeyBytes));
    if (derived.size() != pbkdf2KeyBytes ||
        sodium_memcmp(derived.constData(), stored.hash.constData(), size_t(pbkdf2KeyBytes)) != 0)
        return {};
    // Outdated whatever its iterations, since hash() makes only Argon2id strings.
    return {true, true};
}

} // namespace

bool initialise(Cost cost)
{
    if (sodium_init() < 0)
        return false;
    opsLimit = cost == Cost::weak ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    memLimit = cost == Cost::weak ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    return true;
}

std::optional<Stored> hash(const QString &password)
{
    const QByteArray bytes = password.toUtf8();
    SodiumString string{};
    if (crypto_pwhash_str(string.data(), bytes.constData(),
                          static_cast<unsigned long long>(bytes.size()), opsLimit, memLimit) != 0)
        return std::nullopt;
    return Stored{QByteArray(""), 0, QByteArray(string.data())};
}

Verdict verify(const QString &password, const Stored &stored)
{
    const QByteArray bytes = password.toUtf8();
    if (stored.iterations > 0)
        return verifyPbkdf2(bytes, stored);
    if (stored.iterations == 0 && stored.salt.isEmpty())
        return verifyArgon2(bytes, stored.hash);
    // Reached with negative iterations, or with zero iterations and a salt.
    return {};
}

} // namespace DevServer::Passwords
