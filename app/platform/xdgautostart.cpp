#include "xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

XdgAutostart::XdgAutostart(QString fileName, QByteArray entry)
    : m_fileName(std::move(fileName))
    , m_entry(std::move(entry))
{
}

QString XdgAutostart::path() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + m_fileName;
}

bool XdgAutostart::enabled() const
{
    return QFileInfo(path()).isFile();
}

bool XdgAutostart::setEnabled(bool on)
{
    const QString file = path();
    if (!on)
        return !QFileInfo::exists(file) || QFile::remove(file);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // Written whole or not at all: a session never starts from half an entry.
    QSaveFile entry(file);
    return entry.open(QIODevice::WriteOnly) && entry.write(m_entry) == m_entry.size() &&
           entry.commit();
}
