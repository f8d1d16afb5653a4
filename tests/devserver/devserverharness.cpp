/*
 * Runs the server as a child process and sends it HTTP requests that block until answered. A start
 * launches the program and takes the API's base address from the first line it prints; ApiClient
 * builds its URLs from that address, so a start must have succeeded first. Replies become plain
 * values through a nested event loop, which lets a test read as straight-line code. A stop keeps
 * the seed path, address and database file, and restart() relies on these.
 */
#include "devserverharness.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookieJar>
#include <QTimer>
#include <QUrlQuery>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

DevServerProcess::~DevServerProcess()
{
    stop();
}

void DevServerProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asks politely first and kills after three seconds. The last wait lets a killed process
        // end before restart() wants the same port; after a normal exit it returns at once.
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
}

void DevServerProcess::setOpenFileLimit(int files)
{
    // Runs in the child between fork and exec, so the test process keeps its own limit. Soft and
    // hard limit are equal, which keeps an unprivileged server from raising its own.
    m_process.setChildProcessModifier([files] {
        const rlimit limit{rlim_t(files), rlim_t(files)};
        setrlimit(RLIMIT_NOFILE, &limit);
    });
}

void DevServerProcess::setLogRules(const QString &rules)
{
    // A process environment replaces the inherited one entirely, so the rules are added to a copy
    // of the system's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_LOGGING_RULES"_s, rules);
    m_process.setProcessEnvironment(environment);
}

QByteArray DevServerProcess::log()
{
    // Reading drains the process's buffer, so the pieces are gathered in m_log to keep earlier
    // output.
    m_log += m_process.readAllStandardError();
    return m_log;
}

bool DevServerProcess::start(const QString &seedPath)
{
    m_seedPath = seedPath;
    return launch(u"0"_s);
}

bool DevServerProcess::restart()
{
    stop();
    const int port = QUrl(m_apiBase).port();
    const QString before = m_apiBase;
    // With no address read yet, port() gives -1 and nothing is launched. The new address must
    // match the old one, which callers may still hold.
    return port > 0 && launch(QString::number(port)) && m_apiBase == before;
}

bool DevServerProcess::launch(const QString &port)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{u"--port"_s, port, u"--db"_s, databasePath(), u"--seed"_s, m_seedPath};
    if (m_weakPasswordHashes)
        arguments << u"--weak-password-hashes"_s;
    m_process.start(QStringLiteral(DEVSERVER_PATH), arguments + m_extraArguments);
    if (!m_process.waitForStarted(5000)) {
        m_failure = m_process.errorString();
        return false;
    }
    // Waits for a whole line, as output may arrive in pieces. The ten seconds apply to a single
    // wait, and a server that exits early ends the wait too; its error output then becomes the
    // failure text.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000)) {
            m_failure = QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
    }
    m_apiBase = QString::fromUtf8(m_process.readLine()).trimmed();
    return m_apiBase.startsWith(u"http://127.0.0.1:") && m_apiBase.endsWith(u"/velmo/api");
}

bool DevServerProcess::start(const QJsonObject &seed)
{
    const QString path = m_directory.filePath(u"seed.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(seed).toJson()) < 0) {
        m_failure = file.errorString();
        return false;
    }
    file.close();
    return start(path);
}

QString DevServerProcess::databasePath() const
{
    return m_directory.filePath(u"state.db"_s);
}

QString DevServerProcess::origin() const
{
    // Cuts the ten characters of the path, leaving scheme, host and port.
    return m_apiBase.chopped(QStringView(u"/velmo/api").size());
}

QByteArray Response::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ApiClient::ApiClient(const DevServerProcess &server)
    : m_server(server)
{
    m_manager.setCookieJar(new QNetworkCookieJar(&m_manager));
}

Response ApiClient::get(const QString &operation, const QList<std::pair<QString, QString>> &query)
{
    QUrl url(m_server.apiBase() + u'/' + operation);
    QUrlQuery items;
    // Values are percent-encoded first, so that an & inside one, sent as %26, does not end the
    // item.
    for (const auto &[name, value] : query)
        items.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    if (!query.isEmpty())
        url.setQuery(items);
    return wait(m_manager.get(QNetworkRequest(url)));
}

Response ApiClient::post(const QString &operation, const QJsonObject &body)
{
    return postRaw(operation, QJsonDocument(body).toJson(QJsonDocument::Compact),
                   m_server.origin().toUtf8());
}

Response ApiClient::postRaw(const QString &operation, const QByteArray &body,
                            const std::optional<QByteArray> &origin)
{
    QNetworkRequest request(QUrl(m_server.apiBase() + u'/' + operation));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    if (origin)
        request.setRawHeader("Origin", *origin);
    return wait(m_manager.post(request, body));
}

Response ApiClient::fetch(const QString &pathAndQuery)
{
    return wait(m_manager.get(QNetworkRequest(QUrl(m_server.origin() + pathAndQuery))));
}

bool ApiClient::signIn(const QString &username, const QString &password)
{
    return post(u"login"_s, {{u"username"_s, username}, {u"password"_s, password}}).status == 200;
}

Response ApiClient::wait(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    // Nothing runs between the connect and this check, so finished cannot slip by. After 15
    // seconds the loop gives up, and with no reply headers the status stays 0.
    if (!reply->isFinished())
        loop.exec();

    Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error == QJsonParseError::NoError)
        response.json =
            document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    reply->deleteLater();
    return response;
}

QJsonObject testSeed()
{
    QFile file(QStringLiteral(TEST_SEED));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject findOrder(const QJsonValue &items, const QString &id)
{
    for (const QJsonValue &order : items.toArray()) {
        if (order[u"id"].toString() == id)
            return order.toObject();
    }
    return {};
}
