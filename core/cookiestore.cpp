#include "cookiestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The Netscape cookies.txt format, as curl reads and writes it: one cookie a
// line, seven tab-separated fields (domain, include-subdomains flag, path,
// secure flag, expiry in Unix seconds, name, value). Lines starting with "#"
// are comments, except that HttpOnly cookies carry the "#HttpOnly_" prefix.

const QByteArray fileHeader = "# Netscape HTTP Cookie File\n"_ba;
// A panel keeps a handful of cookies; a larger file is not a cookie file of ours.
constexpr qsizetype maxFileSize = 4 * 1024 * 1024;
const QByteArray httpOnlyPrefix = "#HttpOnly_"_ba;

bool isFieldSafe(const QByteArray &field)
{
    return !field.contains('\t') && !field.contains('\n') && !field.contains('\r');
}

bool isAscii(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
}

// Qt keeps domains in Unicode with a leading "." for domain cookies; the file
// holds them in ASCII (punycode) form, as curl does.
std::optional<QByteArray> domainToFile(const QString &domain)
{
    const bool includeSubdomains = domain.startsWith(u'.');
    const QString host = includeSubdomains ? domain.mid(1) : domain;
    const QByteArray ascii = isAscii(host) ? host.toLatin1() : QUrl::toAce(host);
    if (ascii.isEmpty() || ascii.startsWith('#'))
        return std::nullopt;
    return includeSubdomains ? '.' + ascii : ascii;
}

QString domainFromFile(QByteArray field, bool includeSubdomains)
{
    if (field.startsWith('.'))
        field.remove(0, 1);
    if (field.isEmpty())
        return {};
    QString host = QUrl::fromAce(field);
    if (host.isEmpty()) // not a DNS name, e.g. an IPv6 address
        host = QString::fromUtf8(field).toLower();
    return includeSubdomains ? u'.' + host : host;
}

std::optional<bool> flagFromFile(const QByteArray &field)
{
    if (field.compare("TRUE", Qt::CaseInsensitive) == 0)
        return true;
    if (field.compare("FALSE", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool isPersistent(const QNetworkCookie &cookie, const QDateTime &now)
{
    return !cookie.isSessionCookie() && cookie.expirationDate() > now;
}

// The file line of a persistent cookie, or nothing when a field would break
// the line apart.
std::optional<QByteArray> cookieLine(const QNetworkCookie &cookie)
{
    const std::optional<QByteArray> domain = domainToFile(cookie.domain());
    const QByteArray path = cookie.path().toUtf8();
    if (!domain || cookie.name().isEmpty() ||
        !std::ranges::all_of(QByteArrayList{*domain, path, cookie.name(), cookie.value()},
                             isFieldSafe))
        return std::nullopt;

    const QByteArrayList fields{
        (cookie.isHttpOnly() ? httpOnlyPrefix : QByteArray()) + *domain,
        domain->startsWith('.') ? "TRUE"_ba : "FALSE"_ba,
        path,
        cookie.isSecure() ? "TRUE"_ba : "FALSE"_ba,
        QByteArray::number(cookie.expirationDate().toSecsSinceEpoch()),
        cookie.name(),
        cookie.value(),
    };
    return fields.join('\t') + '\n';
}

// Lines are sorted so that the same cookies always give the same file.
QByteArray cookieFileContent(const QList<QNetworkCookie> &cookies, const QDateTime &now)
{
    QByteArrayList lines;
    for (const QNetworkCookie &cookie : cookies) {
        if (!isPersistent(cookie, now))
            continue;
        if (std::optional<QByteArray> line = cookieLine(cookie))
            lines.append(std::move(*line));
    }
    std::ranges::sort(lines);
    return fileHeader + lines.join();
}

// A cookie that is still valid at `now`, or nothing for comments, malformed
// and expired lines. An expiry of 0 marks a session cookie.
std::optional<QNetworkCookie> cookieFromLine(QByteArray line, const QDateTime &now)
{
    if (line.endsWith('\r'))
        line.chop(1);
    const bool httpOnly = line.startsWith(httpOnlyPrefix);
    if (httpOnly)
        line.remove(0, httpOnlyPrefix.size());
    else if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;

    const QByteArrayList fields = line.split('\t');
    if (fields.size() != 6 && fields.size() != 7) // curl writes 6 fields for an empty value
        return std::nullopt;
    const std::optional<bool> includeSubdomains = flagFromFile(fields[1]);
    const std::optional<bool> secure = flagFromFile(fields[3]);
    bool isNumber = false;
    const qint64 expiry = fields[4].toLongLong(&isNumber);
    const QString domain =
        includeSubdomains ? domainFromFile(fields[0], *includeSubdomains) : QString();
    if (domain.isEmpty() || !secure || !isNumber || expiry < 0 || fields[5].isEmpty())
        return std::nullopt;

    QNetworkCookie cookie(fields[5], fields.value(6));
    cookie.setDomain(domain);
    cookie.setPath(QString::fromUtf8(fields[2]));
    cookie.setSecure(*secure);
    cookie.setHttpOnly(httpOnly);
    if (expiry > 0) {
        const QDateTime expires = QDateTime::fromSecsSinceEpoch(expiry, Qt::UTC);
        if (!expires.isValid() || expires <= now)
            return std::nullopt;
        cookie.setExpirationDate(expires);
    }
    return cookie;
}

// The file's content, when it is a regular file of at most maxFileSize bytes.
// Anything else (a link, a FIFO, a device, a folder) is not read: opening
// never follows a link nor waits for a writer, and nothing is read past the
// bound.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxFileSize) {
        QByteArray bytes(maxFileSize + 1, Qt::Uninitialized);
        qsizetype size = 0;
        for (;;) {
            const ssize_t got = ::read(fd, bytes.data() + size, size_t(bytes.size() - size));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || (size += got) == bytes.size())
                break;
        }
        if (size <= maxFileSize) {
            bytes.truncate(size);
            content = std::move(bytes);
        }
    }
    ::close(fd);
    return content;
}

QList<QNetworkCookie> readCookieFile(const QString &path, const QDateTime &now)
{
    const std::optional<QByteArray> content = readRegularFile(path);
    if (!content)
        return {};
    QList<QNetworkCookie> cookies;
    QHash<QByteArray, qsizetype>
        positions; // by domain, path and name, as the jar tells cookies apart
    for (const QByteArray &line : content->split('\n')) {
        std::optional<QNetworkCookie> cookie = cookieFromLine(line, now);
        if (!cookie)
            continue;
        const QByteArray identifier =
            cookie->domain().toUtf8() + '\t' + cookie->path().toUtf8() + '\t' + cookie->name();
        // A later line for the same cookie replaces an earlier one, as in the jar.
        const auto found = positions.constFind(identifier);
        if (found != positions.constEnd()) {
            cookies[*found] = std::move(*cookie);
        } else {
            positions.insert(identifier, cookies.size());
            cookies.append(std::move(*cookie));
        }
    }
    return cookies;
}

// Makes the folder private to the user (mode 0700), but only a real folder of
// the user's own: never one reached through a link, nor someone else's.
void makeFolderPrivate(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 07777) != 0700)
        ::fchmod(fd, 0700);
    ::close(fd);
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t put =
            ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

// Replaces the file atomically with a new private one (mode 0600). The new
// file is renamed into place, so a link in its place is replaced, never
// followed.
bool writePrivateFile(const QString &path, const QByteArray &content)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    makeFolderPrivate(folder);

    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // created with mode 0600
    if (fd < 0)
        return false;
    bool done = writeAll(fd, content) && ::fsync(fd) == 0;
    done = ::close(fd) == 0 && done;
    done = done && ::rename(temporary.constData(), target.constData()) == 0;
    if (!done)
        ::unlink(temporary.constData());
    return done;
}

} // namespace

CookieStore::CookieStore(const QString &filePath, QObject *parent)
    : QNetworkCookieJar(parent)
    , m_filePath(filePath)
{
    if (m_filePath.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<QNetworkCookie> cookies = readCookieFile(m_filePath, now);
    setAllCookies(cookies);
    m_savedContent = cookieFileContent(cookies, now);
}

QString CookieStore::defaultPath()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return {};
    return dataHome + u"/tavrin/cookies.txt"_s;
}

CookieStore *CookieStore::persistent()
{
    // Deliberately never deleted: managers may hold it until the process ends,
    // and every change is already on disk.
    static CookieStore *const store = new CookieStore(defaultPath());
    return store;
}

void CookieStore::attach(QNetworkAccessManager *manager)
{
    QObject *const owner = parent();
    manager->setCookieJar(this);
    setParent(owner);
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    return changing([&] { return QNetworkCookieJar::setCookiesFromUrl(cookieList, url); });
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
    return changing([&] { return QNetworkCookieJar::insertCookie(cookie); });
}

bool CookieStore::updateCookie(const QNetworkCookie &cookie)
{
    return changing([&] { return QNetworkCookieJar::updateCookie(cookie); });
}

bool CookieStore::deleteCookie(const QNetworkCookie &cookie)
{
    return changing([&] { return QNetworkCookieJar::deleteCookie(cookie); });
}

template <typename Change> bool CookieStore::changing(Change &&change)
{
    ++m_changeDepth;
    const bool changed = change();
    if (--m_changeDepth == 0)
        saveIfChanged();
    return changed;
}

void CookieStore::saveIfChanged()
{
    if (m_filePath.isEmpty())
        return;
    const QByteArray content = cookieFileContent(allCookies(), QDateTime::currentDateTimeUtc());
    // On failure the old content stays recorded, so the next change tries again.
    if (content != m_savedContent && writePrivateFile(m_filePath, content))
        m_savedContent = content;
}
