#pragma once

#include "autostart.h"

#include <QByteArray>
#include <QString>

// The user's XDG autostart entry: a copy of the panel's desktop entry in
// `$XDG_CONFIG_HOME/autostart/`, which every freedesktop session starts at
// login. Removing the file turns it off.
class XdgAutostart final : public Autostart {
public:
    // `fileName` such as "tavrin-panel.desktop"; `entry` its contents.
    XdgAutostart(QString fileName, QByteArray entry);

    QString path() const;
    bool enabled() const override;
    bool setEnabled(bool on) override;

private:
    QString m_fileName;
    QByteArray m_entry;
};
