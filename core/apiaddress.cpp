// Turning the server address a user typed into the base of the interface.

#include "apiaddress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString trimmed(const QString &typed)
{
    // QString::trimmed() knows Unicode white space, the no-break space too.
    QString text = typed.trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

// The host exactly as typed: QUrl lowers its case, and only the literal
// loopback spellings count as local.
QString typedAuthority(const QString &text)
{
    const qsizetype start = text.indexOf("://"_L1);
    if (start < 0)
        return {};
    const qsizetype from = start + 3;
    qsizetype end = text.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = text.indexOf(stop, from);
        if (at >= 0)
            end = std::min(end, at);
    }
    return text.mid(from, end - from);
}

// The path as typed, which is its percent-encoded form. QUrl decodes escaped
// letters and digits (%76 becomes v), and the rule must not see a velmo segment
// that was never typed. Call it only on text that QUrl accepted strictly: its
// ASCII is then valid in a path, and only other characters need escaping.
QString typedPath(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/', text.indexOf("://"_L1) + 3);
    if (slash < 0)
        return {};
    QByteArray encoded;
    for (const char byte : text.mid(slash).toUtf8()) {
        if (uchar(byte) < 0x80)
            encoded += byte;
        else
            encoded += '%' + QByteArray::number(uchar(byte), 16).toUpper();
    }
    return QString::fromLatin1(encoded);
}

QString typedHost(const QString &authority)
{
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? authority : authority.left(close + 1);
    }
    const qsizetype colon = authority.lastIndexOf(u':');
    return colon < 0 ? authority : authority.left(colon);
}

bool isLocal(const QString &host)
{
    return host == "localhost"_L1 || host == "127.0.0.1"_L1 || host == "::1"_L1 ||
           host == "[::1]"_L1;
}

QString basePath(const QString &path)
{
    if (path.endsWith("/api"_L1))
        return path;
    static const QRegularExpression group(u"/velmo(/city/[^/]+)?(?=/|$)"_s);
    const QRegularExpressionMatch match = group.match(path);
    if (!match.hasMatch())
        return path + "/velmo/api"_L1;
    return path.left(match.capturedEnd()) + "/api"_L1;
}

} // namespace

std::optional<QUrl> ApiAddress::baseFrom(const QString &typed)
{
    const QString text = trimmed(typed);
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    const QString authority = typedAuthority(text);
    if (url.hasQuery() || url.hasFragment() || authority.contains(u'@'))
        return std::nullopt;

    if (!ApiAddress::isSafeTransport(url.scheme(), typedHost(authority)))
        return std::nullopt;

    url.setPath(basePath(typedPath(text)), QUrl::TolerantMode);
    return url;
}

bool ApiAddress::isSafeTransport(const QString &scheme, const QString &host)
{
    const QString lowerScheme = scheme.toLower();
    return lowerScheme == "https"_L1 || (lowerScheme == "http"_L1 && isLocal(host));
}

bool ApiAddress::mayRedirect(const QUrl &from, const QUrl &to)
{
    const int defaultPort = from.scheme() == "https"_L1 ? 443 : 80;
    return to.isValid() && to.userInfo().isEmpty() && to.scheme() == from.scheme() &&
           to.host() == from.host() && to.port(defaultPort) == from.port(defaultPort) &&
           isSafeTransport(to.scheme(), to.host());
}
