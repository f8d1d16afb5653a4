#pragma once

#include "autostart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The user's XDG autostart entry: a copy of the panel's desktop entry in
// `$XDG_CONFIG_HOME/autostart/`, which every freedesktop session starts at
// login. Removing the file turns it off. Only a regular file counts as the
// entry: a symbolic link at its place is replaced or removed itself, and
// what it points to is never written or removed.
class XdgAutostart final : public Autostart {
public:
    // `fileName` such as "ir.tavrin.panel.desktop"; `entry` its contents.
    // `formerFileNames`: the names earlier versions wrote the entry under.
    // One found means the setting is on: it is written anew under
    // `fileName` and the former file goes, so that the session starts the
    // panel once, from the current entry.
    XdgAutostart(QString fileName, QByteArray entry, QStringList formerFileNames = {});

    QString path() const;
    bool enabled() const override;
    bool setEnabled(bool on) override;

private:
    QString pathOf(const QString &fileName) const;
    bool anyFormerEntry() const;
    bool removeFormerEntries();

    QString m_fileName;
    QByteArray m_entry;
    QStringList m_formerFileNames;
};
