#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A local socket that a child process running as another user listens on,
// moved to `path`: someone else's program squatting where the panel looks
// for itself. Needs root, to change users.
class OtherUserListener {
public:
    static constexpr uid_t nobody = 65534;

    OtherUserListener(const QString &path, uid_t uid);
    ~OtherUserListener();
    OtherUserListener(const OtherUserListener &) = delete;
    OtherUserListener &operator=(const OtherUserListener &) = delete;

    bool listening() const { return m_listening; }
    // Ends the child; everything that any connection sent it.
    QByteArray stop();

private:
    QTemporaryDir m_folder;
    pid_t m_child = -1;
    int m_control = -1;
    int m_result = -1;
    bool m_listening = false;
};
