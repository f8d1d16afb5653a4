// How the local city server keeps accounts: the database file, the password
// hashes and their upgrade, checking passwords off the serving thread, and
// the brake on guessing passwords.

#include "devserverharness.h"
#include "loopbackrequest.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMap>
#include <QPasswordDigestor>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <sodium.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString rightPassword = u"right-secret"_s;
const QString wrongPassword = u"wrong-secret"_s;
// The hashes of the servers started with weak password hashes.
const QByteArray weakArgon2Prefix = "$argon2id$v=19$m=8,t=1,p=1$";

struct StoredHash {
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;

    bool operator==(const StoredHash &) const = default;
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

bool store(const DevServerProcess &server, const QString &username, const StoredHash &stored)
{
    QSqlQuery update(stateOf(server));
    update.prepare(u"UPDATE accounts SET salt = ?, iterations = ?, hash = ? WHERE username = ?"_s);
    update.addBindValue(stored.salt);
    update.addBindValue(stored.iterations);
    update.addBindValue(stored.hash);
    update.addBindValue(username);
    return update.exec() && update.numRowsAffected() == 1;
}

// A PBKDF2 row as the server wrote them before Argon2id.
StoredHash pbkdf2(const QString &password, int iterations)
{
    const QByteArray salt = "0123456789abcdef";
    return {salt, iterations,
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                               iterations, 32)};
}

QByteArray argon2String(const QString &password, unsigned long long passes)
{
    const QByteArray bytes = password.toUtf8();
    char string[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(string, bytes.constData(), quint64(bytes.size()), passes,
                          crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    return string;
}

StoredHash argon2(const QByteArray &string)
{
    return {QByteArray(""), 0, string};
}

bool argon2Verifies(const QByteArray &string, const QString &password)
{
    if (string.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    char terminated[crypto_pwhash_STRBYTES] = {};
    std::copy(string.cbegin(), string.cend(), terminated);
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(terminated, bytes.constData(), quint64(bytes.size())) == 0;
}

// A well-formed Argon2id string with a made-up salt and key: any password is
// wrong for it, and finding that out takes six passes over 64 MiB, so long
// that the server's thread would be held up for all to see.
StoredHash slowToCheck()
{
    const auto base64 = [](const QByteArray &bytes) {
        return bytes.toBase64(QByteArray::OmitTrailingEquals);
    };
    return argon2("$argon2id$v=19$m=65536,t=6,p=1$" + base64(QByteArray(16, 's')) + '$' +
                  base64(QByteArray(32, 'k')));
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

QJsonObject seedOfAccounts(const QStringList &usernames, const QString &password)
{
    QJsonArray accounts;
    for (const QString &username : usernames) {
        accounts.append(
            QJsonObject{{u"id"_s, username}, {u"username"_s, username}, {u"password"_s, password}});
    }
    return {{u"accounts"_s, accounts}, {u"places"_s, QJsonArray()}};
}

// Wrong guesses at an account, each from the address given.
using Guesses = QList<std::pair<QString, QString>>;

} // namespace

Q_DECLARE_METATYPE(StoredHash)

class TestDevServerSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void databaseIsPrivate();
    void newHashesAreArgon2idAtTheServersCost();
    void storedPasswords_data();
    void storedPasswords();
    void slowCheckDoesNotHoldUpOthers();
    void clientLeavingDuringTheCheck();
    void repeatedFailuresBlockTheAccount();
    void successClearsTheAccountsFailures();
    void guessesByAddress_data();
    void guessesByAddress();
    void guessesSentTogetherCountBeforeTheirAnswers();
    void guessesFromManyAddressesAreSlowedDown();

private:
    // Signs in until the sign-in window has passed for the account.
    bool waitForWindow(const QString &username, const QString &password);
    // An account of m_accounts that no test has used yet.
    QString freshAccount();

    DevServerProcess m_server;
    // The server's own password cost, with one account so that it starts
    // quickly all the same.
    DevServerProcess m_full;
    // A sign-in window short enough to wait for.
    DevServerProcess m_throttled;
    // Many accounts with the password rightPassword, so that each case starts
    // from an account without failures.
    DevServerProcess m_accounts;
    int m_accountsUsed = 0;
};

void TestDevServerSignIn::initTestCase()
{
    QVERIFY2(m_server.start(testSeed()), qPrintable(m_server.failure()));
    m_full.useServerPasswordCost();
    QVERIFY2(m_full.start(seedOfAccounts({u"owner"_s}, u"owner-secret"_s)),
             qPrintable(m_full.failure()));
    m_throttled.setExtraArguments({u"--sign-in-window"_s, u"2"_s});
    QVERIFY2(m_throttled.start(testSeed()), qPrintable(m_throttled.failure()));
    QStringList holders;
    for (int i = 0; i < 40; ++i)
        holders.append(u"holder-%1"_s.arg(i));
    QVERIFY2(m_accounts.start(seedOfAccounts(holders, rightPassword)),
             qPrintable(m_accounts.failure()));
    QVERIFY(sodium_init() >= 0);
}

QString TestDevServerSignIn::freshAccount()
{
    return u"holder-%1"_s.arg(m_accountsUsed++);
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

// libsodium's interactive limits, in its own string format, which any
// Argon2id implementation reads.
void TestDevServerSignIn::newHashesAreArgon2idAtTheServersCost()
{
    const StoredHash stored = storedHash(m_full, u"owner"_s);
    QCOMPARE(stored.iterations, 0);
    QVERIFY(stored.salt.isEmpty());
    QVERIFY2(stored.hash.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), stored.hash.left(32));
    QVERIFY(argon2Verifies(stored.hash, u"owner-secret"_s));

    QCOMPARE(signIn(m_full, u"owner"_s, u"owner-secret"_s).status, 200);
    QCOMPARE(storedHash(m_full, u"owner"_s), stored);
}

void TestDevServerSignIn::storedPasswords_data()
{
    QTest::addColumn<StoredHash>("stored");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    // The hash is replaced by one at the server's cost; otherwise it stays.
    QTest::addColumn<bool>("renewed");

    const QByteArray current = argon2String(rightPassword, crypto_pwhash_OPSLIMIT_MIN);
    const StoredHash legacy = pbkdf2(rightPassword, 20000);
    QTest::newRow("argon2id, right password") << argon2(current) << rightPassword << 200 << false;
    QTest::newRow("argon2id, wrong password") << argon2(current) << wrongPassword << 401 << false;
    QTest::newRow("argon2id of another cost, right password")
        << argon2(argon2String(rightPassword, crypto_pwhash_OPSLIMIT_MIN + 1)) << rightPassword
        << 200 << true;
    QTest::newRow("pbkdf2, right password") << legacy << rightPassword << 200 << true;
    QTest::newRow("pbkdf2, wrong password") << legacy << wrongPassword << 401 << false;

    QTest::newRow("pbkdf2 key cut short")
        << StoredHash{legacy.salt, legacy.iterations, legacy.hash.left(16)} << rightPassword << 401
        << false;
    QTest::newRow("negative iterations")
        << StoredHash{legacy.salt, -1, legacy.hash} << rightPassword << 401 << false;
    QTest::newRow("argon2id string cut short")
        << argon2(current.chopped(10)) << rightPassword << 401 << false;
    QTest::newRow("argon2id string with a salt beside it")
        << StoredHash{QByteArray("salt"), 0, current} << rightPassword << 401 << false;
    QTest::newRow("argon2id string with a NUL in it")
        << argon2(QByteArray(current).insert(20, '\0')) << rightPassword << 401 << false;
    QTest::newRow("longer than any argon2id string")
        << argon2(current + QByteArray(200, 'A')) << rightPassword << 401 << false;
    QTest::newRow("nothing stored") << argon2(QByteArray("")) << rightPassword << 401 << false;
}

void TestDevServerSignIn::storedPasswords()
{
    QFETCH(StoredHash, stored);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(bool, renewed);
    const QString account = freshAccount();
    QVERIFY(store(m_accounts, account, stored));

    QCOMPARE(signIn(m_accounts, account, password).status, status);
    const StoredHash after = storedHash(m_accounts, account);
    if (renewed) {
        QCOMPARE(after.iterations, 0);
        QVERIFY(after.salt.isEmpty());
        QVERIFY2(after.hash.startsWith(weakArgon2Prefix), after.hash.left(32));
        QVERIFY(argon2Verifies(after.hash, password));
        QCOMPARE(signIn(m_accounts, account, password).status, 200);
    } else {
        QCOMPARE(after, stored);
    }
    QCOMPARE(ApiClient(m_accounts).get(u"me"_s).status, 200);
}

// The server hashes on a worker thread: a request that comes while a password
// is being checked is answered first.
void TestDevServerSignIn::slowCheckDoesNotHoldUpOthers()
{
    const QString account = freshAccount();
    QVERIFY(store(m_accounts, account, slowToCheck()));
    QStringList arrivals;
    LoopbackRequest signingIn(m_accounts.port(), u"127.0.0.1"_s,
                              signInRequest(account, wrongPassword));
    connect(&signingIn, &LoopbackRequest::done, this, [&] { arrivals.append(u"sign-in"_s); });
    LoopbackRequest other(m_accounts.port(), u"127.0.0.1"_s, getRequest(u"me"_s));
    connect(&other, &LoopbackRequest::done, this, [&] { arrivals.append(u"other"_s); });

    QVERIFY(other.wait());
    QVERIFY(signingIn.wait());
    QCOMPARE(arrivals, (QStringList{u"other"_s, u"sign-in"_s}));
    QCOMPARE(signingIn.status(), 401);
    QCOMPARE(other.status(), 200);
}

// The check goes on without the client, and its answer goes nowhere.
void TestDevServerSignIn::clientLeavingDuringTheCheck()
{
    const QString account = freshAccount();
    QVERIFY(store(m_accounts, account, slowToCheck()));
    LoopbackRequest leaving(m_accounts.port(), u"127.0.0.1"_s,
                            signInRequest(account, wrongPassword));
    // Answered once the server has read the sign-in before it.
    QCOMPARE(signInFrom(m_accounts.port(), u"127.0.0.2"_s, freshAccount(), rightPassword), 200);
    leaving.abort();
    // Started after the one whose client left, so done after it.
    QCOMPARE(signInFrom(m_accounts.port(), u"127.0.0.1"_s, account, wrongPassword), 401);
    QCOMPARE(ApiClient(m_accounts).get(u"me"_s).status, 200);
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

void TestDevServerSignIn::guessesByAddress_data()
{
    QTest::addColumn<Guesses>("guesses"); // (address, account) pairs; "" is the case's account
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("status");

    const auto times = [](int count, const QString &address) {
        return Guesses(count, {address, QString()});
    };
    const auto oneEachFrom = [](int first, int last) {
        Guesses guesses;
        for (int host = first; host <= last; ++host)
            guesses.append({u"127.0.0.%1"_s.arg(host), QString()});
        return guesses;
    };
    QTest::newRow("five failures lock their address out")
        << times(5, u"127.0.0.2"_s) << u"127.0.0.2"_s << true << 429;
    QTest::newRow("four failures leave their address heard")
        << times(4, u"127.0.0.2"_s) << u"127.0.0.2"_s << true << 200;
    QTest::newRow("twenty failures from one address leave another heard")
        << times(20, u"127.0.0.2"_s) << u"127.0.0.1"_s << true << 200;
    QTest::newRow("failures from many addresses leave a new one heard")
        << oneEachFrom(2, 6) << u"127.0.0.7"_s << true << 200;
    QTest::newRow("a wrong password from a new address is answered as such")
        << oneEachFrom(2, 6) << u"127.0.0.7"_s << false << 401;
    QTest::newRow("failures from many addresses lock none of them")
        << oneEachFrom(2, 4) + oneEachFrom(2, 4) << u"127.0.0.2"_s << true << 200;
    Guesses atOthers;
    for (int i = 0; i < 20; ++i)
        atOthers.append({u"127.0.0.1"_s, u"nobody-%1"_s.arg(i)});
    QTest::newRow("failures at other accounts do not count")
        << atOthers << u"127.0.0.1"_s << true << 200;
}

void TestDevServerSignIn::guessesByAddress()
{
    QFETCH(Guesses, guesses);
    QFETCH(QString, from);
    QFETCH(bool, right);
    QFETCH(int, status);
    const QString account = freshAccount();
    for (const auto &[address, guessed] : std::as_const(guesses)) {
        const int answer = signInFrom(m_accounts.port(), address,
                                      guessed.isEmpty() ? account : guessed, wrongPassword);
        QVERIFY2(answer == 401 || answer == 429, qPrintable(QString::number(answer)));
    }
    QCOMPARE(signInFrom(m_accounts.port(), from, account, right ? rightPassword : wrongPassword),
             status);
}

// Guesses under way count against their address before they are answered, so
// that sending many at once gets no more heard than sending them in turn.
void TestDevServerSignIn::guessesSentTogetherCountBeforeTheirAnswers()
{
    const QString account = freshAccount();
    std::vector<std::unique_ptr<LoopbackRequest>> guesses;
    for (int i = 0; i < 10; ++i) {
        guesses.push_back(std::make_unique<LoopbackRequest>(m_accounts.port(), u"127.0.0.3"_s,
                                                            signInRequest(account, wrongPassword)));
    }
    QMap<int, int> statuses;
    for (const auto &guess : guesses) {
        QVERIFY(guess->wait());
        ++statuses[guess->status()];
    }
    QCOMPARE(statuses, (QMap<int, int>{{401, 5}, {429, 5}}));
}

// Once an account has had many failures, from wherever, its passwords are
// checked one at a time, a while apart: a guess at it waits while a guess at
// an account without failures is answered at once.
void TestDevServerSignIn::guessesFromManyAddressesAreSlowedDown()
{
    const QString account = freshAccount();
    for (int host = 2; host <= 6; ++host) {
        QCOMPARE(signInFrom(m_accounts.port(), u"127.0.0.%1"_s.arg(host), account, wrongPassword),
                 401);
    }
    QStringList arrivals;
    LoopbackRequest slowed(m_accounts.port(), u"127.0.0.7"_s,
                           signInRequest(account, wrongPassword));
    connect(&slowed, &LoopbackRequest::done, this, [&] { arrivals.append(u"slowed"_s); });
    LoopbackRequest other(m_accounts.port(), u"127.0.0.8"_s,
                          signInRequest(freshAccount(), wrongPassword));
    connect(&other, &LoopbackRequest::done, this, [&] { arrivals.append(u"other"_s); });

    QVERIFY(slowed.wait());
    QVERIFY(other.wait());
    QCOMPARE(arrivals, (QStringList{u"other"_s, u"slowed"_s}));
    QCOMPARE(slowed.status(), 401);
    QCOMPARE(other.status(), 401);
}

QTEST_GUILESS_MAIN(TestDevServerSignIn)
#include "test_devserver_signin.moc"
