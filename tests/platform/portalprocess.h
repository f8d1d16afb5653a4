#pragma once

// The stand-in desktop portal (tavrin-test-portal) as a test drives it: a
// process of its own on the session bus, whose settings the test changes as
// the desktop would.

#include "standinprocess.h"

#include <QString>

#include <optional>

class PortalProcess {
public:
    // The appearance's color-scheme at the start; absent, the portal knows
    // no such setting.
    explicit PortalProcess(std::optional<uint> colorScheme);

    // Starts the portal and waits until it owns its name.
    [[nodiscard]] bool start();

    // The desktop changes a setting; the portal has sent SettingChanged once
    // this returns.
    void change(const QString &group, const QString &key, uint value) const;
    void changeColorScheme(uint value) const;

private:
    StandInProcess m_process;
    std::optional<uint> m_colorScheme;
};
