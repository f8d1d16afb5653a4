/*
 * Drives a cookie jar that keeps its persistent cookies in a tab-separated text file, and checks
 * what survives a reload. The usual path is to change one CookieStore, then build a second one on
 * the same path and compare what it would send to a URL. The first store is often still alive at
 * that point, so the save has to happen at the change itself and not in a destructor. Cookies are
 * compared as text made by describe() and sentTo(), while writeFile() and withTimes() prepare
 * files for the loading tests. Every test starts from an empty temporary folder made by init().
 */
#include "cookiestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both times are fixed once at program start, a day either side of now. Cookies, file lines and
// expected texts built from them therefore hold the same number, however long the run takes.
const qint64 futureSecs = QDateTime::currentSecsSinceEpoch() + 86400;
const qint64 pastSecs = QDateTime::currentSecsSinceEpoch() - 86400;
const QUrl siteUrl(u"https://example.com/velmo/api/me"_s);

// Every field the file keeps, the expiry in whole seconds. (QNetworkCookie's
// operator== ignores HttpOnly and compares fields the file does not hold.)
QString describe(const QNetworkCookie &cookie)
{
    QString text = QString::fromUtf8(cookie.name() + '=' + cookie.value()) + u"; domain="_s +
                   cookie.domain() + u"; path="_s + cookie.path();
    if (cookie.isSecure())
        text += u"; secure"_s;
    if (cookie.isHttpOnly())
        text += u"; httponly"_s;
    // A session cookie has no expiry date to print, so the part is left out. An expiry computed
    // from Max-Age can carry milliseconds, which toSecsSinceEpoch() drops, so the text is the same
    // before and after a trip through the file.
    if (!cookie.isSessionCookie())
        text += u"; expires="_s + QString::number(cookie.expirationDate().toSecsSinceEpoch());
    return text;
}

// Asks the jar instead of reading the file, so domain, path, secure and expiry rules all apply to
// the result. Sorting makes comparisons independent of the order in which the jar returns cookies.
QStringList sentTo(const CookieStore &store, const QUrl &url)
{
    QStringList texts;
    for (const QNetworkCookie &cookie : store.cookiesForUrl(url))
        texts.append(describe(cookie));
    texts.sort();
    return texts;
}

// Lets data rows name a time that is known only at run time: "expires=FUTURE" becomes "expires="
// and the digits of futureSecs. The replacement is plain text, so neither word may appear in a row
// for another purpose.
QString withTimes(QString text)
{
    return text.replace(u"FUTURE"_s, QString::number(futureSecs))
        .replace(u"PAST"_s, QString::number(pastSecs));
}

QByteArray withTimes(const QByteArray &text)
{
    return withTimes(QString::fromUtf8(text)).toUtf8();
}

// Without an expiry date this is a session cookie, and a domain without a leading dot makes it
// host-only. It matches siteUrl. Name, domain and path identify a cookie in the jar, so a second
// call with the same name can be used to delete the first.
QNetworkCookie sessionCookie(const QByteArray &name, const QByteArray &value = "1")
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(u"example.com"_s);
    cookie.setPath(u"/"_s);
    return cookie;
}

QNetworkCookie persistentCookie(const QByteArray &name, const QByteArray &value = "1")
{
    QNetworkCookie cookie = sessionCookie(name, value);
    // Whole seconds are all the file can hold, so describe() gives the same text for this cookie
    // and for its reloaded copy.
    cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(futureSecs, Qt::UTC));
    return cookie;
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder first, because init() leaves it missing. The file is closed when the
// function returns, so a store built afterwards sees the full content.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Follows links, so it reports the mode of the target. The mask keeps the permission, set-ID and
// sticky bits and drops the file type; -1 stands for a failed stat() and cannot equal a masked
// mode.
int modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// Each private slot is a test, and a slot ending in _data fills the table for the test of the same
// name. Qt Test calls init() before every row, so rows share no files.
class TestCookieStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path; // the cookie file, in a folder that does not exist yet

private Q_SLOTS:
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes the files of
        // the test before.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(u"tavrin/cookies.txt"_s);
    }

    // Each row has a Set-Cookie header, the URL that sets it, a URL that must get the cookie back
    // and a near miss that must not. The near miss shows that a reload does not widen the cookie's
    // scope.
    void reloadKeepsCookies_data()
    {
        QTest::addColumn<QByteArray>("setCookie");
        QTest::addColumn<QUrl>("from");
        QTest::addColumn<QUrl>("sentTo");
        QTest::addColumn<QUrl>("notSentTo");

        const QUrl login(u"https://example.com/velmo/api/login"_s);
        QTest::newRow("host-only, secure, http-only")
            << "sid=abc; Max-Age=3600; Path=/; Secure; HttpOnly"_ba << login << siteUrl
            << QUrl(u"https://www.example.com/velmo/api/me"_s);
        QTest::newRow("domain with path")
            << "sid=abc; Max-Age=3600; Domain=example.com; Path=/velmo"_ba << login
            << QUrl(u"https://www.example.com/velmo/x"_s)
            << QUrl(u"https://www.example.com/other"_s);
        // Without a Path attribute the cookie takes the folder of the URL that set it:
        // /velmo/api/login gives /velmo/api. That covers /velmo/api/me but not /velmo/x.
        QTest::newRow("default path") << "sid=abc; Max-Age=3600"_ba << login << siteUrl
                                      << QUrl(u"https://example.com/velmo/x"_s);
        QTest::newRow("empty value")
            << "sid=; Max-Age=3600"_ba << login << siteUrl << QUrl(u"https://example.org/"_s);
        QTest::newRow("expires date, plain http on the local machine")
            << "sid=a; Expires=Fri, 01 Jan 2100 00:00:00 GMT; Path=/"_ba
            << QUrl(u"http://127.0.0.1:8080/velmo/api/login"_s)
            << QUrl(u"http://127.0.0.1:8080/velmo/api/me"_s)
            << QUrl(u"http://localhost:8080/velmo/api/me"_s);
        QTest::newRow("IPv6 loopback")
            << "sid=a; Max-Age=3600; Path=/"_ba << QUrl(u"http://[::1]:8080/velmo/api/login"_s)
            << QUrl(u"http://[::1]:8080/velmo/api/me"_s)
            << QUrl(u"http://127.0.0.1:8080/velmo/api/me"_s);
        // xn--bcher-kva.de is the ASCII form of bücher.de, so header and URL name one domain in
        // two spellings. bucher.de, without the umlaut, is another domain.
        QTest::newRow("international domain")
            << "sid=a; Max-Age=3600; Domain=xn--bcher-kva.de; Path=/"_ba
            << QUrl(u"https://bücher.de/velmo/api/login"_s)
            << QUrl(u"https://www.bücher.de/velmo/api/me"_s)
            << QUrl(u"https://bucher.de/velmo/api/me"_s);
    }

    void reloadKeepsCookies()
    {
        QFETCH(QByteArray, setCookie);
        QFETCH(QUrl, from);
        QFETCH(QUrl, sentTo);
        QFETCH(QUrl, notSentTo);

        CookieStore original(m_path);
        QVERIFY(original.setCookiesFromUrl(QNetworkCookie::parseCookies(setCookie), from));
        // The leading :: is needed because the fetched variable sentTo hides the function of that
        // name.
        const QStringList sent = ::sentTo(original, sentTo);
        // Makes sure there is a cookie to lose; otherwise two empty lists would compare equal
        // after the reload.
        QCOMPARE(sent.size(), 1);

        const CookieStore reloaded(m_path);
        QCOMPARE(::sentTo(reloaded, sentTo), sent);
        QCOMPARE(::sentTo(reloaded, notSentTo), QStringList());
    }

    void sessionCookiesStayInMemory()
    {
        CookieStore store(m_path);
        store.insertCookie(sessionCookie("tmp"));
        // With nothing persistent to keep, the file is not even created.
        QVERIFY(!QFile::exists(m_path));

        store.insertCookie(persistentCookie("sid"));
        QCOMPARE(sentTo(store, siteUrl).size(), 2);
        QCOMPARE(sentTo(CookieStore(m_path), siteUrl),
                 QStringList{describe(persistentCookie("sid"))});

        // Changes to session cookies alone leave the file untouched.
        const QByteArray marker = "# untouched\n";
        // The marker is a comment line that no store holds as a cookie, so any rewrite of the file
        // drops it. If it is still at the end, nothing was written.
        QVERIFY(writeFile(m_path, readFile(m_path) + marker));
        store.insertCookie(sessionCookie("tmp2"));
        store.deleteCookie(sessionCookie("tmp"));
        QVERIFY(readFile(m_path).endsWith(marker));

        // A persistent cookie does cause a save. The file is written anew from the cookies in
        // memory, which removes the marker.
        store.insertCookie(persistentCookie("other"));
        QVERIFY(!readFile(m_path).contains(marker));
    }

    // The tab-separated fields are domain, subdomain flag, path, secure flag, expiry, name and
    // value. An expected list holds what the URL is sent, and an empty list means the line was
    // skipped or its cookie does not apply to that URL.
    void readsCurlFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QStringList>("sent");

        const QUrl www(u"https://www.example.com/velmo/api/me"_s);
        const QString plain = u"sid=abc; domain=example.com; path=/; expires=FUTURE"_s;
        const QStringList none;
        QTest::newRow("domain cookie")
            << ".example.com\tTRUE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << www
            << QStringList{u"sid=abc; domain=.example.com; path=/; expires=FUTURE"_s};
        QTest::newRow("subdomain flag without leading dot")
            << "example.com\tTRUE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << www
            << QStringList{u"sid=abc; domain=.example.com; path=/; expires=FUTURE"_s};
        QTest::newRow("host-only, to the host")
            << "example.com\tFALSE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << siteUrl << QStringList{plain};
        QTest::newRow("host-only, to a subdomain")
            << "example.com\tFALSE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << www << none;
        // This line starts with # and is still a cookie. The prefix has to be recognized before
        // comments are skipped, unlike in the "comment" row below, where # is followed by a space.
        QTest::newRow("http-only")
            << "#HttpOnly_example.com\tFALSE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << siteUrl
            << QStringList{u"sid=abc; domain=example.com; path=/; httponly; expires=FUTURE"_s};
        QTest::newRow("secure, over https")
            << "example.com\tFALSE\t/\tTRUE\tFUTURE\tsid\tabc"_ba << siteUrl
            << QStringList{u"sid=abc; domain=example.com; path=/; secure; expires=FUTURE"_s};
        QTest::newRow("secure, over http") << "example.com\tFALSE\t/\tTRUE\tFUTURE\tsid\tabc"_ba
                                           << QUrl(u"http://example.com/velmo/api/me"_s) << none;
        QTest::newRow("path") << "example.com\tFALSE\t/velmo\tFALSE\tFUTURE\tsid\tabc"_ba
                              << QUrl(u"https://example.com/other"_s) << none;
        // An expiry of 0 means no expiry, not the year 1970. The cookie loads and its description
        // has no expires part, while the PAST row below is dropped as expired.
        QTest::newRow("session cookie (expiry 0)")
            << "example.com\tFALSE\t/\tFALSE\t0\tsid\tabc"_ba << siteUrl
            << QStringList{u"sid=abc; domain=example.com; path=/"_s};
        // Six fields are accepted as a cookie with an empty value. With five, as in "too few
        // fields", the name is missing as well and the line is skipped.
        QTest::newRow("no value field")
            << "example.com\tFALSE\t/\tFALSE\tFUTURE\tsid"_ba << siteUrl
            << QStringList{u"sid=; domain=example.com; path=/; expires=FUTURE"_s};
        // The test adds the \n after this \r. If the \r were kept, the value would be "abc\r" and
        // would not match.
        QTest::newRow("CRLF line end") << "example.com\tFALSE\t/\tFALSE\tFUTURE\tsid\tabc\r"_ba
                                       << siteUrl << QStringList{plain};
        QTest::newRow("upper-case domain, lower-case flags")
            << "EXAMPLE.com\tfalse\t/\tfalse\tFUTURE\tsid\tabc"_ba << siteUrl << QStringList{plain};
        // The file holds the ASCII form, while the loaded cookie has the Unicode form, which is
        // what the jar compares with the host of the URL.
        QTest::newRow("punycode domain")
            << ".xn--bcher-kva.de\tTRUE\t/\tFALSE\tFUTURE\tsid\tabc"_ba
            << QUrl(u"https://www.bücher.de/"_s)
            << QStringList{u"sid=abc; domain=.bücher.de; path=/; expires=FUTURE"_s};

        QTest::newRow("expired") << "example.com\tFALSE\t/\tFALSE\tPAST\tsid\tabc"_ba << siteUrl
                                 << none;
        QTest::newRow("comment") << "# example.com\tFALSE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << siteUrl
                                 << none;
        QTest::newRow("bad flag") << "example.com\tYES\t/\tFALSE\tFUTURE\tsid\tabc"_ba << siteUrl
                                  << none;
        QTest::newRow("bad expiry")
            << "example.com\tFALSE\t/\tFALSE\tsoon\tsid\tabc"_ba << siteUrl << none;
        QTest::newRow("negative expiry")
            << "example.com\tFALSE\t/\tFALSE\t-5\tsid\tabc"_ba << siteUrl << none;
        // The largest qint64 parses as a number, but as a count of seconds it would overflow when
        // turned into milliseconds.
        QTest::newRow("expiry out of range")
            << "example.com\tFALSE\t/\tFALSE\t9223372036854775807\tsid\tabc"_ba << siteUrl << none;
        QTest::newRow("too many fields")
            << "example.com\tFALSE\t/\tFALSE\tFUTURE\tsid\ta\tb"_ba << siteUrl << none;
        QTest::newRow("too few fields")
            << "example.com\tFALSE\t/\tFALSE\tFUTURE"_ba << siteUrl << none;
        // Two tabs in a row leave the name field empty, so the line still has seven fields and
        // must be refused for the name alone.
        QTest::newRow("empty name")
            << "example.com\tFALSE\t/\tFALSE\tFUTURE\t\tabc"_ba << siteUrl << none;
        QTest::newRow("empty domain")
            << "\tFALSE\t/\tFALSE\tFUTURE\tsid\tabc"_ba << siteUrl << none;
    }

    void readsCurlFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(QUrl, url);
        QFETCH(QStringList, sent);

        // The line under test sits between valid lines, which must load whatever it holds.
        const QByteArray before = "canary.test\tFALSE\t/\tFALSE\tFUTURE\tc\t1\n"_ba;
        const QByteArray after = "canary.test\tFALSE\t/\tFALSE\tFUTURE\td\t2\n"_ba;
        QVERIFY(writeFile(
            m_path, withTimes("# Netscape HTTP Cookie File\n"_ba + before + line + '\n' + after)));

        const CookieStore store(m_path);
        // The expected texts carry the same placeholder words as the line and need the same
        // replacement.
        for (QString &text : sent)
            text = withTimes(text);
        QCOMPARE(sentTo(store, url), sent);
        QCOMPARE(sentTo(store, QUrl(u"https://canary.test/"_s)).size(), 2);
    }

    void corruptFileGivesEmptyStore_data()
    {
        QTest::addColumn<QByteArray>("content");

        QByteArray garbage(4096, Qt::Uninitialized);
        // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
        // bounded(256) excludes its limit and yields 0 to 255, which can include tabs and line
        // ends.
        QRandomGenerator random(7);
        for (char &byte : garbage)
            byte = char(random.bounded(256));
        QTest::newRow("binary") << garbage;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("prose") << "not a cookie file\n\tat all\t\n"_ba;
        // Only three of the seven fields are there and the line end is missing, as after a write
        // that stopped midway.
        QTest::newRow("cut off") << "# Netscape HTTP Cookie File\nexample.com\tFALSE\t/"_ba;
    }

    void corruptFileGivesEmptyStore()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeFile(m_path, content));

        CookieStore store(m_path);
        QCOMPARE(sentTo(store, siteUrl), QStringList());

        // A file that could not be understood must not block later saves: the next change replaces
        // it, and a new store reads back just that cookie.
        store.insertCookie(persistentCookie("sid"));
        QCOMPARE(sentTo(CookieStore(m_path), siteUrl),
                 QStringList{describe(persistentCookie("sid"))});
    }

    void fileAndFolderArePrivate_data()
    {
        QTest::addColumn<bool>("existsLoose");
        QTest::newRow("folder missing") << false;
        QTest::newRow("loose folder and file") << true;
    }

    // Covers both ways to reach the final modes: the store creates folder and file itself, or it
    // tightens existing ones from 0755 to 0700 and from 0644 to 0600.
    void fileAndFolderArePrivate()
    {
        QFETCH(bool, existsLoose);
        const QString folder = QFileInfo(m_path).absolutePath();
        if (existsLoose) {
            QVERIFY(writeFile(m_path, "# Netscape HTTP Cookie File\n"_ba));
            // The modes are set explicitly because those given at creation depend on the umask of
            // the process.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0644) == 0);
        }

        CookieStore store(m_path);
        store.insertCookie(persistentCookie("sid"));
        QCOMPARE(modeOf(m_path), 0600);
        QCOMPARE(modeOf(folder), 0700);
    }

    // Each kind puts something at the cookie path that must not be read. Opening a FIFO for
    // reading normally blocks until a writer appears, and /dev/zero never ends, so a store that
    // simply read the path would hang in those rows.
    void readsOnlyARegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("link to a cookie file") << u"link"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s;
        QTest::newRow("link to nowhere") << u"dangling"_s;
        // The file is filled with whole valid lines up to just under 5 MiB. With a ten-digit
        // expiry a line has 43 bytes, which gives 121,927 lines. Since every line would load on
        // its own, the empty result comes from the size.
        QTest::newRow("file past the size bound") << u"huge"_s;
    }

    void readsOnlyARegularFile()
    {
        QFETCH(QString, kind);
        const QByteArray line = withTimes("example.com\tFALSE\t/\tFALSE\tFUTURE\told\t1\n"_ba);
        const QString linked = m_dir->filePath(u"elsewhere.txt"_s);
        QVERIFY(writeFile(linked, "# Netscape HTTP Cookie File\n"_ba + line));
        // Gives the link target a known mode, so the last check can tell whether the store changed
        // it.
        QVERIFY(::chmod(QFile::encodeName(linked).constData(), 0644) == 0);
        // Neither mkfifo() nor QFile::link() creates missing parent folders.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        const QByteArray path = QFile::encodeName(m_path);
        if (kind == "fifo"_L1)
            QVERIFY(::mkfifo(path.constData(), 0600) == 0);
        else if (kind == "link"_L1)
            QVERIFY(QFile::link(linked, m_path));
        else if (kind == "zero"_L1)
            QVERIFY(QFile::link(u"/dev/zero"_s, m_path));
        else if (kind == "dangling"_L1)
            QVERIFY(QFile::link(m_dir->filePath(u"missing"_s), m_path));
        else
            QVERIFY(writeFile(m_path, line.repeated(5 * 1024 * 1024 / line.size())));

        CookieStore store(m_path);
        QCOMPARE(sentTo(store, siteUrl), QStringList());

        // The next save puts a private regular file in its place and leaves
        // whatever it pointed to alone.
        store.insertCookie(persistentCookie("sid"));
        struct stat info {};
        // lstat() looks at the path itself. stat() would follow a link that was still in place and
        // report its target as a regular file.
        QVERIFY(::lstat(path.constData(), &info) == 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(int(info.st_mode & 07777), 0600);
        // Only sid comes back, so the "old" cookie behind the link was not merged into the new
        // file.
        QCOMPARE(sentTo(CookieStore(m_path), siteUrl),
                 QStringList{describe(persistentCookie("sid"))});
        // Saving through the link would have changed the content or the mode of this file.
        QCOMPARE(readFile(linked), "# Netscape HTTP Cookie File\n"_ba + line);
        QCOMPARE(modeOf(linked), 0644);
    }

    // A folder reached through a link is treated differently from a real one: its mode stays 0755
    // instead of being tightened to 0700. The cookie file inside still gets 0600.
    void linkedFolderKeepsItsMode()
    {
        const QString target = m_dir->filePath(u"shared"_s);
        QVERIFY(QDir().mkpath(target));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0755) == 0);
        // The link takes the place of the parent folder of m_path, which works because init()
        // leaves that folder missing.
        QVERIFY(QFile::link(target, QFileInfo(m_path).absolutePath()));

        CookieStore store(m_path);
        store.insertCookie(persistentCookie("sid"));
        QCOMPARE(modeOf(target), 0755);
        QCOMPARE(modeOf(target + u"/cookies.txt"_s), 0600);
        QCOMPARE(sentTo(CookieStore(m_path), siteUrl),
                 QStringList{describe(persistentCookie("sid"))});
    }

    void loadsManyLinesLastOneWinning()
    {
        // 40,000 lines: 20,000 cookies, each written twice, the later line
        // with another value.
        constexpr int count = 20'000;
        QByteArray content = "# Netscape HTTP Cookie File\n";
        // All old values come before all new ones, so a cookie's two lines are 20,000 lines apart.
        // A loader that compared each line with every cookie loaded so far would need about 200
        // million comparisons for the first pass alone.
        for (const char *value : {"old", "new"}) {
            for (int i = 0; i < count; ++i)
                content += withTimes("example.com\tFALSE\t/\tFALSE\tFUTURE\tc"_ba) +
                           QByteArray::number(i) + '\t' + value + '\n';
        }
        QVERIFY(writeFile(m_path, content));

        // What the store holds shows in the file it writes at the next change.
        // (The jar's own cookiesForUrl() is too slow for this many cookies.)
        CookieStore store(m_path);
        // This one change makes the store write out everything it loaded.
        store.insertCookie(persistentCookie("sid"));
        const QByteArray saved = readFile(m_path);
        // The tab before and the line end after the value make this match only a complete last
        // field. The line count then rules out leftovers: 20,000 cookies, one header and sid give
        // 20,002.
        QCOMPARE(saved.count("\tnew\n"), count);
        QCOMPARE(saved.count("\told\n"), 0);
        QCOMPARE(saved.count('\n'), count + 2); // with the header and sid
    }

    void deleteRewritesFile()
    {
        CookieStore store(m_path);
        store.insertCookie(persistentCookie("sid"));
        store.insertCookie(persistentCookie("other"));
        // deleteCookie() reports whether a cookie was removed, and the removal alone must trigger
        // the save, since no other change follows.
        QVERIFY(store.deleteCookie(persistentCookie("sid")));

        QCOMPARE(sentTo(CookieStore(m_path), siteUrl),
                 QStringList{describe(persistentCookie("other"))});
    }

    // Tabs separate fields and line ends separate cookies, so a name or value holding one would
    // change the meaning of the line. A tab in the name "ev\til", for example, would make the name
    // "ev" and the value "il", with "1" as an eighth field.
    void unsafeCookiesAreNotWritten_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        // Written as it stands, this value would end its own line and add a second one with seven
        // valid fields, which would load as a cookie named "injected".
        QTest::newRow("line injected through the value")
            << "evil"_ba << withTimes("x\nexample.com\tFALSE\t/\tFALSE\tFUTURE\tinjected\t1"_ba);
        QTest::newRow("tab in value") << "evil"_ba
                                      << "a\tb"_ba;
        QTest::newRow("carriage return in value") << "evil"_ba
                                                  << "a\rb"_ba;
        QTest::newRow("tab in name") << "ev\til"_ba
                                     << "1"_ba;
    }

    void unsafeCookiesAreNotWritten()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);

        CookieStore store(m_path);
        store.insertCookie(persistentCookie(name, value));
        store.insertCookie(persistentCookie("sid"));
        QCOMPARE(sentTo(store, siteUrl).size(), 2); // still usable in memory

        // The exact list shows that neither the odd cookie nor a part of it reached the file, and
        // that skipping it did not stop sid from being saved.
        QCOMPARE(sentTo(CookieStore(m_path), siteUrl),
                 QStringList{describe(persistentCookie("sid"))});
    }

    void failedWriteKeepsCookiesAndRetries()
    {
        QVERIFY(QDir().mkpath(m_path)); // a folder where the file should be: every write fails
        CookieStore store(m_path);
        store.insertCookie(persistentCookie("sid"));
        QCOMPARE(sentTo(store, siteUrl), QStringList{describe(persistentCookie("sid"))});

        // rmdir() removes only an empty folder, so this also shows that the failed save left
        // nothing inside it.
        QVERIFY(QDir().rmdir(m_path));
        // The next change writes all persistent cookies, not just the new one, so sid reaches the
        // file now although its own save failed.
        store.insertCookie(persistentCookie("other"));
        QCOMPARE(sentTo(CookieStore(m_path), siteUrl), sentTo(store, siteUrl));
    }

    // QNetworkAccessManager::setCookieJar() makes the manager the parent of the jar, and a manager
    // deletes its children when it goes. attach() has to leave the store with its earlier parent,
    // or the end of the inner scope would destroy it.
    void attachLeavesOwnershipAlone()
    {
        QObject owner;
        // A QPointer turns null when its object is deleted, so the check after the scope can
        // detect a lost store without touching freed memory.
        QPointer<CookieStore> store = new CookieStore({}, &owner);
        {
            QNetworkAccessManager first;
            QNetworkAccessManager second;
            store->attach(&first);
            store->attach(&second);
            QCOMPARE(first.cookieJar(), store.data());
            QCOMPARE(second.cookieJar(), store.data());
        }
        QVERIFY(store);
        QCOMPARE(store->parent(), &owner);
    }

    void defaultPathFollowsXdgDataHome()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // This has to come before the first call to persistent(), because the insert below writes
        // to the file of that store.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(u"data"_s)));
        QCOMPARE(CookieStore::defaultPath(), m_dir->filePath(u"data/tavrin/cookies.txt"_s));

        // The process-wide store uses that path (and so leaves the real home alone).
        CookieStore *store = CookieStore::persistent();
        QCOMPARE(CookieStore::persistent(), store);
        store->insertCookie(persistentCookie("sid"));
        QVERIFY(QFile::exists(CookieStore::defaultPath()));

        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(CookieStore::defaultPath(),
                 QDir::homePath() + u"/.local/share/tavrin/cookies.txt"_s);
        // qgetenv() returns a null array for an unset variable and an empty one for a variable set
        // to nothing, so isNull() restores either state as it was.
        if (!saved.isNull())
            qputenv("XDG_DATA_HOME", saved);
    }
};

// Provides a main() with a QCoreApplication and no GUI. The moc output is included below because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCookieStore)
#include "test_cookiestore.moc"
