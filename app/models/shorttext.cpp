#include "models/shorttext.h"

#include <QTextBoundaryFinder>

namespace ShortText {

QString bounded(const QString &text, int limit)
{
    // Fewer code units than the limit are fewer characters too: the common
    // case costs no boundary search.
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (int count = 0; count < limit; ++count) {
        if (graphemes.toNextBoundary() == -1)
            return text;
    }
    const qsizetype cut = graphemes.position();
    if (graphemes.toNextBoundary() == -1)
        return text;
    return text.left(cut) + QChar(0x2026);
}

} // namespace ShortText
