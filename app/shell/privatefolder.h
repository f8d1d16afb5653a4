#pragma once

#include <QString>

#include <sys/types.h>

// Folders that no other user can enter: a socket or file there cannot be
// replaced or read by anyone but their owner.
namespace PrivateFolder {

// True when `path` itself, not a symbolic link, is a directory owned by
// `owner` that only its owner may enter (mode 0700).
bool isPrivate(const QString &path, uid_t owner);

// Makes `path` a private folder of this process's user: creates it with mode
// 0700, or narrows an existing directory of ours to 0700. False, touching
// nothing, when it is a symbolic link, not a directory or not ours.
bool ensure(const QString &path);

} // namespace PrivateFolder
