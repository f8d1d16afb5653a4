/*
 * Derives a 32-byte key with a SHA-256 compression written out here, so that the repeated HMACs
 * can start from saved states. pbkdf2Sha256() lets Qt compute the first HMAC, then loops over
 * finishDigest(), whose message is always 32 bytes. Between the two ends the digests stay eight
 * 32-bit words in a State; toState() and toBytes() convert them from and to big-endian bytes.
 */
#include "pbkdf2.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <array>
#include <cstdint>

namespace DevServer {

namespace {

using State = std::array<std::uint32_t, 8>;
using Block = std::array<std::uint8_t, 64>;

constexpr State initialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::array<std::uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::uint32_t rotateRight(std::uint32_t value, int bits)
{
    // bits has to lie between 1 and 31: with 0 the left shift would be by 32, which is undefined
    // for a 32-bit value.
    return (value >> bits) | (value << (32 - bits));
}

// One SHA-256 compression of a 64-byte block into the state (FIPS 180-4).
State compress(State state, const Block &block)
{
    // The block gives the first 16 words, big-endian, and the other 48 are mixed from earlier
    // ones. The sums rely on unsigned arithmetic wrapping modulo 2^32.
    std::array<std::uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i) {
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, h] = state;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
        const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The shift runs from h down to a, so each value moves on before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const State added = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i)
        state[i] += added[i];
    return state;
}

// The state after the key block of HMAC: the key xor'ed with the pad byte.
State padState(const QByteArray &key, std::uint8_t pad)
{
    // The key may have at most 64 bytes, or the loop would write past the block. A shorter key
    // leaves the bare pad byte in the rest, the same as a key filled up with zeros.
    Block block;
    block.fill(pad);
    for (qsizetype i = 0; i < key.size(); ++i)
        block[i] ^= std::uint8_t(key[i]);
    return compress(initialState, block);
}

// Hashes a 32-byte message that follows one 64-byte block already in `state`:
// the message, the padding and the total length of 96 bytes fit one block.
State finishDigest(const State &state, const State &message)
{
    Block block{};
    for (int i = 0; i < 8; ++i) {
        block[4 * i] = std::uint8_t(message[i] >> 24);
        block[4 * i + 1] = std::uint8_t(message[i] >> 16);
        block[4 * i + 2] = std::uint8_t(message[i] >> 8);
        block[4 * i + 3] = std::uint8_t(message[i]);
    }
    block[32] = 0x80;
    // The length counts the pad block too: 96 bytes are 768 bits, 0x0300, so byte 62 becomes 3 and
    // byte 63 becomes 0.
    constexpr std::uint32_t lengthInBits = (64 + 32) * 8;
    block[62] = std::uint8_t(lengthInBits >> 8);
    block[63] = std::uint8_t(lengthInBits);
    return compress(state, block);
}

// The digest must hold 32 bytes. Each char goes through uint8_t first, since a negative one would
// otherwise widen with its sign and spoil the higher bytes.
State toState(const QByteArray &digest)
{
    State words{};
    for (int i = 0; i < 8; ++i) {
        words[i] = std::uint32_t(std::uint8_t(digest[4 * i])) << 24 |
                   std::uint32_t(std::uint8_t(digest[4 * i + 1])) << 16 |
                   std::uint32_t(std::uint8_t(digest[4 * i + 2])) << 8 |
                   std::uint32_t(std::uint8_t(digest[4 * i + 3]));
    }
    return words;
}

QByteArray toBytes(const State &words)
{
    QByteArray bytes(32, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i) {
        bytes[4 * i] = char(words[i] >> 24);
        bytes[4 * i + 1] = char(words[i] >> 16);
        bytes[4 * i + 2] = char(words[i] >> 8);
        bytes[4 * i + 3] = char(words[i]);
    }
    return bytes;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // HMAC replaces a key longer than its 64-byte block by its digest. Doing it here also keeps
    // the key within what padState() can take.
    const QByteArray key = password.size() > 64
                               ? QCryptographicHash::hash(password, QCryptographicHash::Sha256)
                               : password;
    // U1 = HMAC(password, salt || INT(1)) has a message of any length.
    const State first = toState(QMessageAuthenticationCode::hash(
        salt + QByteArray("\x00\x00\x00\x01", 4), key, QCryptographicHash::Sha256));
    const State inner = padState(key, 0x36);
    const State outer = padState(key, 0x5c);
    State u = first;
    State result = first;
    // The first HMAC already counts as iteration 1, so iterations = 3 runs the loop twice and
    // gives U1 ^ U2 ^ U3; 1 or less gives U1 alone.
    for (int i = 1; i < iterations; ++i) {
        // The inner hash has to finish first, because its digest is the outer hash's message.
        u = finishDigest(outer, finishDigest(inner, u));
        for (int j = 0; j < 8; ++j)
            result[j] ^= u[j];
    }
    return toBytes(result);
}

} // namespace DevServer
