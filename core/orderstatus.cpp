/*
 * Pairs each known order status with the server's word, so that a status can be made from either
 * side.
 */
#include "orderstatus.h"

#include "wirewords.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

using Kind = OrderStatus::Kind;

// Both constructors look here, so reading a word and naming a kind agree; the match is exact, and
// other text becomes Kind::Other.
constexpr WireWords::Word<Kind> words[] = {
    {Kind::Submitted, "submitted"_L1}, {Kind::Accepted, "accepted"_L1},
    {Kind::Preparing, "preparing"_L1}, {Kind::Ready, "ready"_L1},
    {Kind::Completed, "completed"_L1}, {Kind::Rejected, "rejected"_L1},
    {Kind::Cancelled, "cancelled"_L1}, {Kind::Expired, "expired"_L1},
};

} // namespace

OrderStatus::OrderStatus(const QString &text)
    : m_kind(WireWords::kindOf(words, text, Kind::Other))
    , m_text(text)
{
}

OrderStatus::OrderStatus(Kind kind)
    : m_kind(kind)
    , m_text(WireWords::wordOf(words, kind))
{
}

QDebug operator<<(QDebug debug, const OrderStatus &value)
{
    return debug << value.wire();
}
