#pragma once

// JSON text to a value the record readers take, with simdjson: the one JSON
// parser of everything the server sends.
//
// The text must be JSON as RFC 8259 has it: anything else (an escape outside
// the grammar, an unescaped control character, invalid UTF-8, a whole number
// past 64 bits, trailing bytes) makes the whole text unreadable. Two things
// that servers do send are let through: a UTF-8 byte-order mark before the
// text, and an escaped surrogate that does not pair up (a text cut in the
// middle of a character by a server that counts UTF-16 units), read as U+FFFD.

#include <QByteArray>

#include <functional>

namespace JsonRead {

class Value;

// Parses `text` and hands its value to `read`, which must keep no Value
// past its return. False, without calling `read`, when the text is not JSON.
bool parse(const QByteArray &text, const std::function<void(const Value &)> &read);

} // namespace JsonRead
