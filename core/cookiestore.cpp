#include "cookiestore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The Netscape cookies.txt format, as curl reads and writes it: one cookie a
// line, seven tab-separated fields (domain, include-subdomains flag, path,
// secure flag, expiry in Unix seconds, name, value). Lines starting with "#"
// are comments, except that HttpOnly cookies carry the "#HttpOnly_" prefix.

const QByteArray fileHeader = "# Netscape HTTP Cookie File\n"_ba;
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

QList<QNetworkCookie> readCookieFile(const QString &path, const QDateTime &now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QNetworkCookie> cookies;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const std::optional<QNetworkCookie> cookie = cookieFromLine(line, now);
        if (!cookie)
            continue;
        // A later line for the same cookie replaces an earlier one, as in the jar.
        cookies.removeIf([&](const QNetworkCookie &c) { return c.hasSameIdentifier(*cookie); });
        cookies.append(*cookie);
    }
    return cookies;
}

// Replaces the file atomically; the folder and the file are private to the user.
bool writePrivateFile(const QString &path, const QByteArray &content)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(content);
    return file.commit();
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
