#pragma once

#include <QStringView>

// The rule for texts the customer will read, such as the reason for a
// rejection: a text says something only when it holds a character that
// shows. What is blank is told by what it lacks, not by a list of
// invisible characters, so that a character no list foresaw (a filler, a
// tag, a lone mark) cannot pass for a reason.
namespace ReasonText {

// A letter, a digit, a punctuation mark or a symbol that shows. Marks,
// separators, controls, format characters, private-use, unassigned and
// noncharacters show nothing of their own, nor do the few letters and
// symbols drawn as empty space.
bool isVisible(char32_t character);

// Whether `text` holds no character that a reader can see.
bool isBlank(QStringView text);

} // namespace ReasonText
