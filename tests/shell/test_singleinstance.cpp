// One panel per user: where its socket lives and whom it trusts.

#include "otheruserlistener.h"
#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by every instance in these tests, so that they meet at one path; it is also the socket's
// file name in the expected paths.
const QString name = u"tavrin-test"_s;

// The user ids the kernel reports, with the first `strangers` calls
// answering for another user.
SingleInstance::PeerUid strangersFirst(int strangers)
{
    // The lambda ignores the descriptor and counts down its own copy of `strangers`, hence
    // mutable. With 1, the first call sees 1 > 0 and answers geteuid() + 1; the next sees 0 > 0
    // and answers the real id.
    return [strangers](qintptr) mutable -> std::optional<uid_t> {
        return strangers-- > 0 ? ::geteuid() + 1 : ::geteuid();
    };
}

// The permission bits of the path itself, as lstat() does not follow a link. A path that cannot be
// examined gives 0, which matches neither of the modes the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A link that leads to a socket does not count, since lstat() looks at the link.
bool isSocket(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Only root may give a file away, so the tests that call this first skip themselves when
// canActAsAnotherUser() is false.
bool giveToNobody(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUserListener::nobody,
                    OtherUserListener::nobody) == 0;
}

// A socket file that nobody listens on any more, as a crashed panel leaves.
bool leaveStaleSocket(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()) + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() creates the file and closing the descriptor does not remove it. With no listen() and
    // no process behind it, a later connect() is refused.
    const bool bound =
        ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

// No value removes the variable, which differs from setting it to an empty text; environment()
// keeps the same distinction when it reads, so cleanup() can restore either state.
void setEnvironment(const char *variable, const std::optional<QString> &value)
{
    if (value)
        qputenv(variable, QFile::encodeName(*value));
    else
        qunsetenv(variable);
}

std::optional<QString> environment(const char *variable)
{
    return qEnvironmentVariableIsSet(variable) ? std::optional(qEnvironmentVariable(variable))
                                               : std::nullopt;
}

} // namespace

// The instances of a test all live in this one process, and another user is played by setPeerUid()
// or, as root, by a real child process. claim() returns true when the instance should run as a
// panel and false when it has handed over to one that is running. Activations are awaited with
// QTRY_COMPARE, which runs the event loop that the first instance needs to receive them.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    // Each test gets a runtime folder (0700, ours) and a cache folder of its
    // own through XDG_RUNTIME_DIR and XDG_CACHE_HOME.
    std::optional<QTemporaryDir> m_home;
    std::optional<QString> m_savedRuntime;
    std::optional<QString> m_savedCache;

    // Valid only between init() and cleanup(), while m_home holds a folder.
    QString runtime() const { return m_home->filePath(u"runtime"_s); }
    QString cache() const { return m_home->filePath(u"cache"_s); }
    // Where the socket is expected when the runtime folder is missing or unfit. init() does not
    // create it, so claim() has to.
    QString fallback() const { return cache() + u"/tavrin-panel/instance"_s; }

    static bool canActAsAnotherUser() { return ::geteuid() == 0; }

private Q_SLOTS:
    void initTestCase()
    {
        m_savedRuntime = environment("XDG_RUNTIME_DIR");
        m_savedCache = environment("XDG_CACHE_HOME");
    }

    void init()
    {
        m_home.emplace();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir().mkdir(runtime()));
        // Set explicitly because the mode mkdir() gives depends on the umask, and a folder open to
        // others would send each test to the fallback.
        QVERIFY(QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
        setEnvironment("XDG_RUNTIME_DIR", runtime());
        setEnvironment("XDG_CACHE_HOME", cache());
    }

    void cleanup()
    {
        setEnvironment("XDG_RUNTIME_DIR", m_savedRuntime);
        setEnvironment("XDG_CACHE_HOME", m_savedCache);
        m_home.reset();
    }

    void socketFolder_data()
    {
        QTest::addColumn<QString>("runtimeFolder");
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::addColumn<bool>("needsRoot");

        // Only the first row may use the runtime folder. Each of the others breaks one condition:
        // set, mode 0700, a real folder, an absolute path, owned by this user.
        QTest::newRow("private runtime folder") << u"private"_s << true << false;
        QTest::newRow("no runtime folder") << u"unset"_s << false << false;
        QTest::newRow("open to others") << u"0755"_s << false << false;
        QTest::newRow("a link to a private folder") << u"link"_s << false << false;
        QTest::newRow("a file") << u"file"_s << false << false;
        QTest::newRow("a relative path") << u"relative"_s << false << false;
        QTest::newRow("another user's folder") << u"nobody"_s << false << true;
    }

    void socketFolder()
    {
        QFETCH(QString, runtimeFolder);
        QFETCH(bool, inRuntimeFolder);
        QFETCH(bool, needsRoot);
        if (needsRoot && !canActAsAnotherUser())
            QSKIP("needs root, to act as another user");

        const QString other = m_home->filePath(u"other"_s);
        if (runtimeFolder == u"unset"_s)
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtimeFolder == u"0755"_s)
            QVERIFY(::chmod(QFile::encodeName(runtime()).constData(), 0755) == 0);
        else if (runtimeFolder == u"link"_s)
            QVERIFY(QFile::link(runtime(), other));
        else if (runtimeFolder == u"file"_s)
            QVERIFY(QFile(other).open(QIODevice::WriteOnly));
        else if (runtimeFolder == u"relative"_s)
            qputenv("XDG_RUNTIME_DIR", "runtime");
        else if (runtimeFolder == u"nobody"_s)
            QVERIFY(giveToNobody(runtime()));
        // Only the link and file rows create `other`, and only for them is the variable pointed at
        // it; the rest keep what the chain above set up.
        if (QFileInfo::exists(other) || QFileInfo(other).isSymLink())
            setEnvironment("XDG_RUNTIME_DIR", other);

        SingleInstance first(name);
        QVERIFY(first.claim());
        const QString folder = inRuntimeFolder ? runtime() : fallback();
        QCOMPARE(first.socketPath(), folder + u'/' + name);
        QVERIFY(isSocket(first.socketPath()));
        // In the fallback rows this checks claim()'s own work, since nothing in the test creates
        // that folder. In the row "0755", for example, the runtime folder is passed over and the
        // fallback has to come out as 0700.
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    void fallbackFolder_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("needsRoot");

        // `used` tells whether the socket ends up in the fallback folder. With the runtime
        // variable unset there is no other place, so a false row means a panel without a socket.
        QTest::newRow("missing: made private") << u"missing"_s << true << false;
        QTest::newRow("ours, open to others: narrowed") << u"0755"_s << true << false;
        QTest::newRow("a link: left alone") << u"link"_s << false << false;
        QTest::newRow("another user's: left alone") << u"nobody"_s << false << true;
    }

    void fallbackFolder()
    {
        QFETCH(QString, existing);
        QFETCH(bool, used);
        QFETCH(bool, needsRoot);
        if (needsRoot && !canActAsAnotherUser())
            QSKIP("needs root, to act as another user");
        qunsetenv("XDG_RUNTIME_DIR");

        // The folder that a link points to, or the other user's folder.
        QString target = fallback();
        // Makes only the parent, so that the folder itself is still absent in the "missing" row.
        QVERIFY(QDir().mkpath(QFileInfo(fallback()).absolutePath()));
        if (existing == u"link"_s) {
            target = m_home->filePath(u"elsewhere"_s);
            // The link dangles until the mkdir() below creates its target.
            QVERIFY(QFile::link(target, fallback()));
        }
        if (existing != u"missing"_s) {
            QVERIFY(QDir().mkdir(target));
            QVERIFY(::chmod(QFile::encodeName(target).constData(), 0755) == 0);
        }
        if (existing == u"nobody"_s)
            QVERIFY(giveToNobody(target));

        SingleInstance first(name);
        QVERIFY(first.claim()); // runs, if need be without a socket
        QCOMPARE(first.socketPath(), used ? fallback() + u'/' + name : QString());
        // An unchanged 0755 shows that claim() did not reach through the link or alter the other
        // user's folder; 0700 shows that it narrowed its own.
        QCOMPARE(modeOf(target), used ? mode_t(0700) : mode_t(0755));
        QCOMPARE(isSocket(target + u'/' + name), used);
    }

    void aSecondLaunchHandsOverToTheFirst_data()
    {
        QTest::addColumn<bool>("firstHadRuntimeFolder");
        QTest::addColumn<bool>("secondHasRuntimeFolder");

        QTest::newRow("both in the runtime folder") << true << true;
        // In this row and the next the first instance sits in the fallback. In the next, the
        // second launch finds nothing in its runtime folder and still has to look in the fallback
        // before it decides that it is alone.
        QTest::newRow("both in the fallback") << false << false;
        // The session's runtime folder came up after the first launch.
        QTest::newRow("first in the fallback") << false << true;
    }

    void aSecondLaunchHandsOverToTheFirst()
    {
        QFETCH(bool, firstHadRuntimeFolder);
        QFETCH(bool, secondHasRuntimeFolder);

        if (!firstHadRuntimeFolder)
            qunsetenv("XDG_RUNTIME_DIR");
        SingleInstance first(name);
        QVERIFY(first.claim());
        QSignalSpy activation(&first, &SingleInstance::activationRequested);

        setEnvironment("XDG_RUNTIME_DIR",
                       secondHasRuntimeFolder ? std::optional(runtime()) : std::nullopt);
        SingleInstance second(name);
        // A false return tells this launch to end. It holds no socket of its own, so its path is
        // empty.
        QVERIFY(!second.claim("token-42"));
        QCOMPARE(second.socketPath(), QString());
        QTRY_COMPARE(activation.size(), 1);
        QCOMPARE(activation.first().first().toByteArray(), "token-42");
    }

    void aListenerOfAnotherUserIsNotTrusted()
    {
        SingleInstance first(name);
        QVERIFY(first.claim());
        QSignalSpy activation(&first, &SingleInstance::activationRequested);

        SingleInstance second(name);
        // The second launch's first look at its peer reports geteuid() + 1, so the first panel
        // seems to belong to someone else and must not be sent the token.
        second.setPeerUid(strangersFirst(1));
        QVERIFY(second.claim("token-secret")); // runs as a panel of its own
        QCOMPARE(second.socketPath(), fallback() + u'/' + name);
        QCOMPARE(first.socketPath(), runtime() + u'/' + name); // not taken away
        QVERIFY(isSocket(first.socketPath()));

        // Connections are taken in order: once the third launch's token has
        // arrived, nothing came from the second.
        SingleInstance third(name);
        QVERIFY(!third.claim("token-3"));
        QTRY_COMPARE(activation.size(), 1);
        QCOMPARE(activation.first().first().toByteArray(), "token-3");
    }

    // The reverse case: here the running panel doubts its caller. The stranger sees a listener of
    // its own user, hands over and gets false, but the panel drops what it sent. The single answer
    // from strangersFirst(1) is then used up, and the next caller is heard.
    void aCallerOfAnotherUserIsIgnored()
    {
        SingleInstance first(name);
        first.setPeerUid(strangersFirst(1));
        QVERIFY(first.claim());
        QSignalSpy activation(&first, &SingleInstance::activationRequested);

        SingleInstance stranger(name);
        QVERIFY(!stranger.claim("token-stranger"));
        SingleInstance ours(name);
        QVERIFY(!ours.claim("token-ours"));
        QTRY_COMPARE(activation.size(), 1);
        QCOMPARE(activation.first().first().toByteArray(), "token-ours");
    }

    void aSquatterOfAnotherUserGetsNothing()
    {
        if (!canActAsAnotherUser())
            QSKIP("needs root, to act as another user");
        const QString squatted = runtime() + u'/' + name;
        // Unlike the tests with setPeerUid(), the kernel reports a truly different user here. The
        // squatter has to be listening before the launch looks at the path.
        OtherUserListener squatter(squatted, OtherUserListener::nobody);
        QVERIFY(squatter.listening());

        SingleInstance launch(name);
        QVERIFY(launch.claim("token-secret"));
        QCOMPARE(launch.socketPath(), fallback() + u'/' + name);
        QVERIFY(isSocket(squatted)); // not ours to remove
        // stop() returns all that the squatter received, so an empty result shows that the token
        // was not sent before the owner was checked.
        QCOMPARE(squatter.stop(), QByteArray());
    }

    void leftoverAtTheSocketPath_data()
    {
        QTest::addColumn<bool>("othersFile");
        QTest::addColumn<bool>("inRuntimeFolder");

        QTest::newRow("a crashed panel's socket: replaced") << false << true;
        QTest::newRow("another user's file: kept") << true << false;
    }

    void leftoverAtTheSocketPath()
    {
        QFETCH(bool, othersFile);
        QFETCH(bool, inRuntimeFolder);
        if (othersFile && !canActAsAnotherUser())
            QSKIP("needs root, to act as another user");

        const QString leftover = runtime() + u'/' + name;
        QVERIFY(leaveStaleSocket(leftover));
        if (othersFile)
            QVERIFY(giveToNobody(leftover));

        SingleInstance first(name);
        QVERIFY(first.claim());
        QCOMPARE(first.socketPath(), (inRuntimeFolder ? runtime() : fallback()) + u'/' + name);
        struct stat info {};
        QVERIFY(::lstat(QFile::encodeName(leftover).constData(), &info) == 0);
        // In the first row the owner is this user before and after, and the socket path above is
        // what shows the replacement. In the second, the file still belonging to nobody shows that
        // it was left in place.
        QCOMPARE(info.st_uid, othersFile ? OtherUserListener::nobody : ::geteuid());

        // A later launch has to find the first panel in both rows, also when the other user's dead
        // socket still lies in the runtime folder and the panel listens in the fallback.
        SingleInstance second(name);
        QVERIFY(!second.claim());
    }

    void theSocketGoesAtExit()
    {
        // Kept outside the block, because the path is needed after the destructor has run and
        // should have removed the socket file.
        QString path;
        {
            SingleInstance first(name);
            QVERIFY(first.claim());
            path = first.socketPath();
            QVERIFY(isSocket(path));
        }
        QVERIFY(!QFileInfo::exists(path));
    }
};

// No window is needed, but the core application's event loop is, to deliver the socket's events.
QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_singleinstance.moc"
