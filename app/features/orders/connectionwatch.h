#pragma once

#include <optional>

// Decides when an outage of the server is worth a notification of its own:
// once it has lasted a minute (twelve failed polls in a row), and again when
// it ends after that. A shorter outage stays silent; the offline banner
// shows it.
class ConnectionWatch {
public:
    enum class Notice { none, lost, back };
    static constexpr double longOutage = 60;

    // A poll failed for want of the server at `now` (seconds since 1970).
    Notice failed(double now);
    // A poll was applied at `now`.
    Notice applied(double now);
    // The place was left.
    void reset() { *this = {}; }

    // When a poll was last applied; nothing before the first one.
    std::optional<double> lastApplied() const { return m_lastApplied; }

private:
    std::optional<double> m_lastApplied;
    std::optional<double> m_firstFailure;
    bool m_told = false;
};
