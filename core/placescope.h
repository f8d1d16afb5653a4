#pragma once

#include <QtGlobal>

#include <memory>

// A generation counter that makes late results harmless: work takes a ticket
// when it starts and drops its result once the scope has moved on. A ticket
// also outlives its scope safely: when the scope is destroyed every ticket
// taken from it turns stale, so work that resumes after its owner is gone
// finds out from the ticket alone.
class PlaceScope {
public:
    class Ticket {
    public:
        bool isCurrent() const { return m_now && *m_now == m_taken; }

    private:
        friend class PlaceScope;
        Ticket(std::shared_ptr<const qint64> now, qint64 taken)
            : m_now(std::move(now))
            , m_taken(taken)
        {
        }

        std::shared_ptr<const qint64> m_now;
        qint64 m_taken = 0;
    };

    PlaceScope() = default;
    PlaceScope(const PlaceScope &) = delete;
    PlaceScope &operator=(const PlaceScope &) = delete;
    ~PlaceScope() { *m_now = gone; }

    Ticket ticket() const { return Ticket(m_now, *m_now); }
    // Never wraps: counting past the largest 64-bit value cannot happen in practice.
    void advance() { ++*m_now; }

private:
    // Never reached by counting up from zero.
    static constexpr qint64 gone = -1;
    std::shared_ptr<qint64> m_now = std::make_shared<qint64>(0);
};
