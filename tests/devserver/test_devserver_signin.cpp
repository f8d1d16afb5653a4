// How the local city server keeps accounts: the database file, the password
// hashes and their upgrade, and the brake on guessing passwords.

#include "devserverharness.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPasswordDigestor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct StoredHash {
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};

// The server's database, opened beside it (SQLite lets both use it).
QSqlDatabase stateOf(const DevServerProcess &server)
{
    const QString name = server.databasePath();
    QSqlDatabase database = QSqlDatabase::contains(name)
                                ? QSqlDatabase::database(name)
                                : QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    database.setDatabaseName(name);
    database.open();
    return database;
}

StoredHash storedHash(const DevServerProcess &server, const QString &username)
{
    QSqlQuery query(stateOf(server));
    query.prepare(u"SELECT salt, iterations, hash FROM accounts WHERE username = ?"_s);
    query.addBindValue(username);
    if (!query.exec() || !query.next())
        return {};
    return {query.value(0).toByteArray(), query.value(1).toInt(), query.value(2).toByteArray()};
}

QByteArray pbkdf2(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, 32);
}

int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777)
                                                                     : -1;
}

Response signIn(const DevServerProcess &server, const QString &username, const QString &password)
{
    ApiClient device(server);
    return device.post(u"login"_s, {{u"username"_s, username}, {u"password"_s, password}});
}

} // namespace

class TestDevServerSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void databaseIsPrivate();
    void storedHashIsStandardPbkdf2();
    void newHashesTakeFullIterations();
    void oldHashUpgradedAtSignIn();
    void repeatedFailuresBlockTheAccount();
    void successClearsTheAccountsFailures();
    void repeatedFailuresBlockTheAddress();

private:
    // Signs in until the sign-in window has passed for the account.
    bool waitForWindow(const QString &username, const QString &password);

    DevServerProcess m_server;
    // The server's own iteration count, with one account so that it starts
    // quickly all the same.
    DevServerProcess m_full;
    // A sign-in window short enough to wait for.
    DevServerProcess m_throttled;
};

void TestDevServerSignIn::initTestCase()
{
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
    m_full.setPasswordIterations(0);
    const QJsonObject oneAccount{
        {u"accounts"_s, QJsonArray{QJsonObject{{u"id"_s, u"u-owner"_s},
                                               {u"username"_s, u"owner"_s},
                                               {u"password"_s, u"owner-secret"_s}}}},
        {u"places"_s, QJsonArray()}};
    QVERIFY2(m_full.start(oneAccount), qPrintable(m_full.failure()));
    m_throttled.setExtraArguments({u"--sign-in-window"_s, u"2"_s});
    QVERIFY2(m_throttled.start(testSeed()), qPrintable(m_throttled.failure()));
}

// The file holds password hashes and session tokens.
void TestDevServerSignIn::databaseIsPrivate()
{
    QVERIFY(signIn(m_server, u"owner"_s, u"owner-secret"_s).status == 200);
    const QString path = m_server.databasePath();
    QCOMPARE(modeOf(path), 0600);
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
        if (QFile::exists(path + suffix))
            QCOMPARE(modeOf(path + suffix), 0600);
    }
}

void TestDevServerSignIn::storedHashIsStandardPbkdf2()
{
    const StoredHash stored = storedHash(m_server, u"owner"_s);
    QCOMPARE(stored.iterations, 1000);
    QCOMPARE(stored.salt.size(), 16);
    QCOMPARE(stored.hash, pbkdf2(u"owner-secret"_s, stored.salt, stored.iterations));
}

void TestDevServerSignIn::newHashesTakeFullIterations()
{
    QCOMPARE(storedHash(m_full, u"owner"_s).iterations, 600000);
}

// A hash kept from when the count was lower is replaced at the next sign-in
// that proves the password, and only then.
void TestDevServerSignIn::oldHashUpgradedAtSignIn()
{
    const QByteArray oldSalt = "0123456789abcdef";
    QSqlQuery update(stateOf(m_full));
    update.prepare(u"UPDATE accounts SET salt = ?, iterations = ?, hash = ? WHERE username = ?"_s);
    update.addBindValue(oldSalt);
    update.addBindValue(20000);
    update.addBindValue(pbkdf2(u"owner-secret"_s, oldSalt, 20000));
    update.addBindValue(u"owner"_s);
    QVERIFY(update.exec());

    QCOMPARE(signIn(m_full, u"owner"_s, u"wrong-secret"_s).status, 401);
    QCOMPARE(storedHash(m_full, u"owner"_s).iterations, 20000);

    QCOMPARE(signIn(m_full, u"owner"_s, u"owner-secret"_s).status, 200);
    const StoredHash renewed = storedHash(m_full, u"owner"_s);
    QCOMPARE(renewed.iterations, 600000);
    QVERIFY(renewed.salt != oldSalt);
    QCOMPARE(signIn(m_full, u"owner"_s, u"owner-secret"_s).status, 200);
}

bool TestDevServerSignIn::waitForWindow(const QString &username, const QString &password)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 6000) {
        if (signIn(m_throttled, username, password).status == 200)
            return true;
        QTest::qWait(250);
    }
    return false;
}

void TestDevServerSignIn::repeatedFailuresBlockTheAccount()
{
    for (int i = 0; i < 5; ++i)
        QCOMPARE(signIn(m_throttled, u"staff"_s, u"guess-%1"_s.arg(i)).status, 401);

    // Even the right password is not heard now.
    const Response blocked = signIn(m_throttled, u"staff"_s, u"staff-secret"_s);
    QCOMPARE(blocked.status, 429);
    QCOMPARE(blocked.error(), u"تلاش\u200cهای ناموفق زیاد بود؛ چند دقیقه بعد دوباره امتحان کن."_s);
    QVERIFY(blocked.header("Set-Cookie").isEmpty());
    QVERIFY(blocked.header("Retry-After").toInt() >= 1);
    // Other accounts are not held up by it.
    QCOMPARE(signIn(m_throttled, u"owner"_s, u"owner-secret"_s).status, 200);

    QVERIFY2(waitForWindow(u"staff"_s, u"staff-secret"_s), "still refused after the window");
}

void TestDevServerSignIn::successClearsTheAccountsFailures()
{
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 4; ++i)
            QCOMPARE(signIn(m_throttled, u"owner"_s, u"guess-%1"_s.arg(i)).status, 401);
        QCOMPARE(signIn(m_throttled, u"owner"_s, u"owner-secret"_s).status, 200);
    }
    QVERIFY(waitForWindow(u"owner"_s, u"owner-secret"_s));
}

// Guessing across many account names from one address is held up as well.
void TestDevServerSignIn::repeatedFailuresBlockTheAddress()
{
    // The failures of the tests before still count for the address until
    // their window has passed.
    QTest::qWait(2500);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(signIn(m_throttled, u"nobody-%1"_s.arg(i), u"guess"_s).status, 401);
    QCOMPARE(signIn(m_throttled, u"owner"_s, u"owner-secret"_s).status, 429);
    QVERIFY2(waitForWindow(u"owner"_s, u"owner-secret"_s), "still refused after the window");
}

QTEST_GUILESS_MAIN(TestDevServerSignIn)
#include "test_devserver_signin.moc"
