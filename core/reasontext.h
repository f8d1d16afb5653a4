#pragma once

#include <QString>

// The rule for texts the customer will read, such as the reason for a
// rejection: a text of nothing but white space and invisible characters
// (zero-width spaces and joiners, the word joiner, the byte order mark,
// direction marks, embeddings, overrides and isolates) says nothing.
namespace ReasonText {

bool isInvisible(char32_t character);

// Whether `text` holds no character that a reader can see.
bool isBlank(const QString &text);

} // namespace ReasonText
