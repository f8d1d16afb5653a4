#pragma once

#include <QString>

namespace DevServer {

// Shows nothing when written: empty, or only white space and the invisible
// format characters (zero-width spaces and joiners, the word joiner, the
// byte-order mark, and the marks, embeddings, overrides and isolates of
// bidirectional text).
bool isBlank(const QString &text);

} // namespace DevServer
