/*
 * Gives each open state its word in one table that both constructors consult; text that matches no
 * word keeps its spelling under Kind::Other, so two unknown words still compare unequal.
 */
#include "openstate.h"

#include "wirewords.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

using Kind = OpenState::Kind;

constexpr WireWords::Word<Kind> words[] = {
    {Kind::Open, "open"_L1},
    {Kind::Closed, "closed"_L1},
    {Kind::Schedule, "schedule"_L1},
};

} // namespace

OpenState::OpenState(const QString &text)
    : m_kind(WireWords::kindOf(words, text, Kind::Other))
    , m_text(text)
{
}

OpenState::OpenState(Kind kind)
    : m_kind(kind)
    , m_text(WireWords::wordOf(words, kind))
{
}

QDebug operator<<(QDebug debug, const OpenState &value)
{
    return debug << value.wire();
}
