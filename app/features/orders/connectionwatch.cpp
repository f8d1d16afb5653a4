#include "features/orders/connectionwatch.h"

ConnectionWatch::Notice ConnectionWatch::failed(double now)
{
    if (!m_firstFailure)
        m_firstFailure = now;
    // The outage began when the orders were last seen, or with its first
    // failure when they never were.
    const double since = m_lastApplied.value_or(*m_firstFailure);
    if (m_told || now - since < longOutage)
        return Notice::none;
    m_told = true;
    return Notice::lost;
}

ConnectionWatch::Notice ConnectionWatch::applied(double now)
{
    m_lastApplied = now;
    m_firstFailure.reset();
    if (!m_told)
        return Notice::none;
    m_told = false;
    return Notice::back;
}
