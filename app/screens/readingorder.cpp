/*
 * Restacks a container's children by their y position. A change of the children, or of a child's
 * y, queues a restack that runs later from the event loop and touches the stacking only when the
 * order is wrong.
 */
#include "readingorder.h"

#include <algorithm>

void ReadingOrder::setContainer(QQuickItem *container)
{
    if (m_container == container)
        return;
    if (m_container)
        disconnect(m_container, nullptr, this, nullptr);
    m_container = container;
    if (m_container)
        connect(m_container, &QQuickItem::childrenChanged, this, &ReadingOrder::watchChildren);
    watchChildren();
    Q_EMIT containerChanged();
}

void ReadingOrder::watchChildren()
{
    // Dropping the old connections first keeps a child that stays from being connected twice, and
    // one that left from triggering restacks.
    for (const QPointer<QQuickItem> &child : std::as_const(m_watched)) {
        if (child)
            disconnect(child, nullptr, this, nullptr);
    }
    m_watched.clear();
    if (!m_container)
        return;
    const QList<QQuickItem *> children = m_container->childItems();
    for (QQuickItem *child : children) {
        connect(child, &QQuickItem::yChanged, this, &ReadingOrder::scheduleRestack);
        m_watched.append(child);
    }
    scheduleRestack();
}

// Rows move several at a time when a poll lands; one restack after them all.
void ReadingOrder::scheduleRestack()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &ReadingOrder::restack, Qt::QueuedConnection);
}

void ReadingOrder::restack()
{
    // Cleared before the work, so that a move during the restack can queue another.
    m_scheduled = false;
    if (!m_container)
        return;
    QList<QQuickItem *> children = m_container->childItems();
    const auto above = [](const QQuickItem *a, const QQuickItem *b) { return a->y() < b->y(); };
    if (std::is_sorted(children.cbegin(), children.cend(), above))
        return;
    // Stable, so children at the same y keep their relative order: 40, 0, 40 becomes 0, first 40,
    // second 40.
    std::stable_sort(children.begin(), children.end(), above);
    for (qsizetype i = 1; i < children.size(); ++i)
        children[i]->stackAfter(children[i - 1]);
}
