#include "privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t privateMode = S_IRWXU;

bool isPrivateDirectory(const struct stat &info, uid_t owner)
{
    return S_ISDIR(info.st_mode) && info.st_uid == owner && (info.st_mode & 07777) == privateMode;
}

} // namespace

bool PrivateFolder::isPrivate(const QString &path, uid_t owner)
{
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           isPrivateDirectory(info, owner);
}

bool PrivateFolder::ensure(const QString &path)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), privateMode) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link, so that the checks and the narrowing
    // act on the very directory found, not on whatever a link points to.
    const int folder = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info {};
    bool ours = ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    if (ours && (info.st_mode & 07777) != privateMode)
        ours = ::fchmod(folder, privateMode) == 0;
    ::close(folder);
    return ours;
}
