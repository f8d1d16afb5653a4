#include "xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

XdgAutostart::XdgAutostart(QString fileName, QByteArray entry, QStringList formerFileNames)
    : m_fileName(std::move(fileName))
    , m_entry(std::move(entry))
    , m_formerFileNames(std::move(formerFileNames))
{
    if (anyFormerEntry())
        setEnabled(true);
}

QString XdgAutostart::pathOf(const QString &fileName) const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + fileName;
}

QString XdgAutostart::path() const
{
    return pathOf(m_fileName);
}

bool XdgAutostart::anyFormerEntry() const
{
    return std::ranges::any_of(m_formerFileNames, [this](const QString &fileName) {
        return QFileInfo(pathOf(fileName)).isFile();
    });
}

bool XdgAutostart::enabled() const
{
    // A former entry that could not be replaced still starts the panel.
    return QFileInfo(path()).isFile() || anyFormerEntry();
}

bool XdgAutostart::setEnabled(bool on)
{
    const QString file = path();
    if (!on)
        return removeFormerEntries() && (!QFileInfo::exists(file) || QFile::remove(file));
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // Written whole or not at all: a session never starts from half an entry.
    QSaveFile entry(file);
    if (!entry.open(QIODevice::WriteOnly) || entry.write(m_entry) != m_entry.size() ||
        !entry.commit())
        return false;
    // Only once the current entry is there, so that the setting is never
    // lost on the way.
    return removeFormerEntries();
}

bool XdgAutostart::removeFormerEntries()
{
    bool removed = true;
    for (const QString &fileName : std::as_const(m_formerFileNames)) {
        const QString former = pathOf(fileName);
        if (QFileInfo::exists(former) && !QFile::remove(former))
            removed = false;
    }
    return removed;
}
