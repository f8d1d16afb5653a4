/*
 * Forks a child that switches to another user, listens on a Unix socket and gathers what its
 * connections send, up to 4096 bytes in total. Three pipes join the two processes: the child
 * writes one byte to the first once it listens, the parent closes its end of the second to end the
 * child, and the third brings the gathered bytes back. The constructor waits for that byte before
 * it renames the socket into place.
 */
#include "otheruserlistener.h"

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the forked child, so only calls that are safe after fork().
[[noreturn]] void listenAs(uid_t uid, const sockaddr_un &address, int ready, int control,
                           int result)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The group changes first: once setuid() has given up root, setgid() to a foreign group would
    // fail.
    if (::setgid(uid) != 0 || ::setuid(uid) != 0 || listener < 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0)
        ::_exit(1);
    if (::write(ready, "r", 1) != 1)
        ::_exit(1);

    char received[4096];
    size_t size = 0;
    for (;;) {
        pollfd waiting[2] = {{listener, POLLIN, 0}, {control, POLLIN, 0}};
        // The parent writes nothing to control; closing its end raises POLLHUP, which poll()
        // reports even though only POLLIN is asked for.
        if (::poll(waiting, 2, -1) < 0 || waiting[1].revents != 0)
            break;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        for (;;) {
            pollfd readable{connection, POLLIN, 0};
            // A client that stays silent for a second is dropped, or the child would never get
            // back to watching control.
            if (::poll(&readable, 1, 1000) <= 0)
                break;
            const ssize_t got = ::read(connection, received + size, sizeof received - size);
            if (got <= 0)
                break;
            size += size_t(got);
        }
        ::close(connection);
    }
    const bool sent = ::write(result, received, size) == ssize_t(size);
    ::_exit(sent ? 0 : 1);
}

} // namespace

OtherUserListener::OtherUserListener(const QString &path, uid_t uid)
{
    // The other user binds in a folder of its own reach; the socket is then
    // moved into place as it is, still listening and still theirs.
    if (!m_folder.isValid() || ::chmod(QFile::encodeName(m_folder.path()).constData(), 0777) != 0)
        return;
    const QByteArray bound = QFile::encodeName(m_folder.filePath(QStringLiteral("s")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bound.constData(), size_t(bound.size()) + 1);

    int ready[2], control[2], result[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(control, O_CLOEXEC) != 0 ||
        ::pipe2(result, O_CLOEXEC) != 0)
        return;
    m_child = ::fork();
    if (m_child == 0) {
        ::close(ready[0]);
        ::close(control[1]); // or the child would never see the end of it
        ::close(result[0]);
        listenAs(uid, address, ready[1], control[0], result[1]);
    }
    ::close(ready[1]);
    ::close(control[0]);
    ::close(result[1]);
    m_control = control[1];
    m_result = result[0];
    char signal = 0;
    // If the child dies before it listens, its end of the pipe closes, read() returns 0 and
    // nothing is renamed.
    m_listening = m_child > 0 && ::read(ready[0], &signal, 1) == 1 &&
                  ::rename(bound.constData(), QFile::encodeName(path).constData()) == 0;
    ::close(ready[0]);
}

OtherUserListener::~OtherUserListener()
{
    stop();
}

QByteArray OtherUserListener::stop()
{
    QByteArray received;
    if (m_child <= 0)
        return received;
    ::close(m_control);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(m_result, buffer, sizeof buffer)) > 0)
        received.append(buffer, got);
    ::close(m_result);
    ::waitpid(m_child, nullptr, 0);
    // Makes a second stop(), such as the destructor's after a test's own call, return empty
    // instead of closing the descriptors twice.
    m_child = -1;
    return received;
}
