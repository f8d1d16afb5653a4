// The store's fields in the shapes QML reads.

#include "store.h"

#include "salesrange.h"
#include "trimspaces.h"

// Converts the store's state to types QML can use and takes date edits back. Tabs become ints, an
// absent confirmation or reason request becomes a default view, and the sales range is read as
// Tehran time.
bool Store::blank(const QString &text)
{
    return trimSpaces(text).isEmpty();
}

QList<int> Store::tabList() const
{
    QList<int> list;
    for (const Tab tab : tabs())
        list.append(int(tab));
    return list;
}

ConfirmView Store::confirmView() const
{
    return m_confirm ? ConfirmView::of(m_confirm->id, m_confirm->message) : ConfirmView{};
}

ReasonRequestView Store::reasonRequestView() const
{
    if (!m_reasonRequest)
        return {};
    return ReasonRequestView::of(m_reasonRequest->id, m_reasonRequest->order,
                                 m_reasonRequest->action);
}

QDateTime Store::salesFromTime() const
{
    return SalesRange::tehranTime(m_salesFrom);
}

QDateTime Store::salesToTime() const
{
    return SalesRange::tehranTime(m_salesTo);
}

void Store::setSalesFromTime(const QDateTime &time)
{
    // An invalid time leaves the range alone. Milliseconds become seconds with the fraction kept:
    // 1500 gives 1.5.
    if (time.isValid())
        setSalesFrom(double(time.toMSecsSinceEpoch()) / 1000.0);
}

void Store::setSalesToTime(const QDateTime &time)
{
    if (time.isValid())
        setSalesTo(double(time.toMSecsSinceEpoch()) / 1000.0);
}
