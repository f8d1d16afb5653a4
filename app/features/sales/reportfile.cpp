#include "features/sales/reportfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ReportFile {

namespace {

Written failed(int error)
{
    return {failureOf(error), error};
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The file a symbolic link points to, or `path` itself.
QByteArray linkTarget(const QByteArray &path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr),
                                                           &std::free);
    return real ? QByteArray(real.get()) : path;
}

// A new hidden file in `folder`, readable and writable as the user's umask
// allows; its name goes to `name`. The name is short and fixed in length, so
// that it fits wherever the target's name fits.
int createPart(const QByteArray &folder, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.sales-csv-" +
               QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes all of `bytes`; 0, or the error number.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, next, size_t(left));
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += done;
        left -= done;
    }
    // A file system that cannot sync (EINVAL) has nothing more to write.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

// Renames the written `part` to `target`; 0, or the error number. Without
// replacing, a file that turned up there in the meantime stays; file systems
// that cannot tell (EINVAL) rename as on replacing.
int moveInto(const QByteArray &part, const QByteArray &target, Replace replace)
{
    if (replace == Replace::no && ::renameat2(AT_FDCWD, part.constData(), AT_FDCWD,
                                              target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (replace == Replace::no && errno != EINVAL && errno != ENOSYS)
        return errno;
    return ::rename(part.constData(), target.constData()) == 0 ? 0 : errno;
}

} // namespace

Failure failureOf(int error)
{
    switch (error) {
    case 0:
        return Failure::none;
    case EEXIST:
        return Failure::exists;
    case ENOENT:
        return Failure::noFolder;
    case ENOTDIR:
        return Failure::notAFolder;
    case EISDIR:
        return Failure::isAFolder;
    case EACCES:
    case EPERM:
        return Failure::denied;
    case EROFS:
        return Failure::readOnly;
    case ENOSPC:
    case EDQUOT:
        return Failure::full;
    case ENAMETOOLONG:
        return Failure::nameTooLong;
    default:
        return Failure::other;
    }
}

Written write(const QString &path, const QByteArray &bytes, Replace replace)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat info {};
    if (::stat(folderOf(file).constData(), &info) != 0)
        return failed(errno);
    if (!S_ISDIR(info.st_mode))
        return failed(ENOTDIR);

    QByteArray target = file;
    const bool exists = ::stat(file.constData(), &info) == 0;
    if (exists) {
        if (S_ISDIR(info.st_mode))
            return failed(EISDIR);
        if (!S_ISREG(info.st_mode))
            return {Failure::notAFile, 0};
        if (replace == Replace::no)
            return {Failure::exists, 0};
        target = linkTarget(file);
    } else if (errno != ENOENT) {
        return failed(errno);
    }

    QByteArray part;
    const int fd = createPart(folderOf(target), part);
    if (fd < 0)
        return failed(errno);
    if (exists)
        ::fchmod(fd, info.st_mode & 07777);
    int error = writeAll(fd, bytes);
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0)
        error = moveInto(part, target, replace);
    if (error != 0) {
        ::unlink(part.constData());
        return failed(error);
    }
    return {};
}

} // namespace ReportFile
