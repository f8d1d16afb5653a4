#include "xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Only a regular file of our own is an entry. A symbolic link at its place
// (left by a dotfiles manager, say) points at something else: it does not
// count, and it is replaced or removed itself, never what it points to.
bool isEntry(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && !file.isSymLink();
}

// Something at `path`, a dangling link included.
bool occupied(const QString &path)
{
    const QFileInfo file(path);
    return file.isSymLink() || file.exists();
}

// Removes whatever is at `path` as long as it is a file or a link; a link
// goes itself, whatever it points to.
bool removeAt(const QString &path)
{
    return !occupied(path) || QFile::remove(path);
}

} // namespace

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
    return std::ranges::any_of(
        m_formerFileNames, [this](const QString &fileName) { return isEntry(pathOf(fileName)); });
}

bool XdgAutostart::enabled() const
{
    // A former entry that could not be replaced still starts the panel.
    return isEntry(path()) || anyFormerEntry();
}

bool XdgAutostart::setEnabled(bool on)
{
    const QString file = path();
    if (!on)
        return removeFormerEntries() && removeAt(file);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // QSaveFile writes through a link to its target: the link goes first.
    if (QFileInfo(file).isSymLink() && !QFile::remove(file))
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
        if (!removeAt(former))
            removed = false;
    }
    return removed;
}
