#pragma once

// Writes a report's file whole or not at all, and tells exactly what stopped
// it. The bytes go to a hidden file beside the target, which is renamed over
// it only once all of it is on disk; a failure removes that file again. For
// a worker thread: it waits on the disk.

#include <QByteArray>
#include <QString>

namespace ReportFile {

enum class Replace { no, yes };

enum class Failure {
    none,
    // The file is there already and was not to be replaced.
    exists,
    // The folder to write in is not there.
    noFolder,
    // What should be a folder on the way is a file.
    notAFolder,
    // The name is a folder's.
    isAFolder,
    // The name is something other than a plain file (a device, a socket…),
    // which is never replaced.
    notAFile,
    denied,
    readOnly,
    full,
    nameTooLong,
    other,
};

struct Written {
    Failure failure = Failure::none;
    // The system's error number behind the failure; 0 when there is none.
    int error = 0;

    bool ok() const { return failure == Failure::none; }
};

// What a failed system call's error number means here.
Failure failureOf(int error);

// Writes `bytes` to the file at the absolute `path`. A file there is replaced
// only with Replace::yes, and keeps its permissions; through a symbolic link,
// the file it points to is replaced.
Written write(const QString &path, const QByteArray &bytes, Replace replace);

} // namespace ReportFile
