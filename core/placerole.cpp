/*
 * Maps role words to kinds and back through one table; unmatched text is kept under Kind::Other,
 * which differs from Kind::None, the kind of the word "none".
 */
#include "placerole.h"

#include "wirewords.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

using Kind = PlaceRole::Kind;

constexpr WireWords::Word<Kind> words[] = {
    {Kind::Owner, "owner"_L1},
    {Kind::Staff, "staff"_L1},
    {Kind::None, "none"_L1},
};

} // namespace

PlaceRole::PlaceRole(const QString &text)
    : m_kind(WireWords::kindOf(words, text, Kind::Other))
    , m_text(text)
{
}

PlaceRole::PlaceRole(Kind kind)
    : m_kind(kind)
    , m_text(WireWords::wordOf(words, kind))
{
}

QDebug operator<<(QDebug debug, const PlaceRole &value)
{
    return debug << value.wire();
}
