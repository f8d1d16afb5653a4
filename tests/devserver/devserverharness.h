#pragma once

// Runs the real tavrin-devserver for a test fixture and talks to it over HTTP
// as the panel does: JSON bodies, an "Origin" header on every POST, and a
// cookie jar per client.

#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>
#include <utility>

// The server process, started on a free port and stopped with the fixture.
class DevServerProcess {
public:
    ~DevServerProcess();

    // Options given to the server besides port, database and seed; set before
    // start().
    void setExtraArguments(const QStringList &arguments) { m_extraArguments = arguments; }
    // Lets the server open at most this many files (sockets included); set
    // before start().
    void setOpenFileLimit(int files);
    // Hash passwords at the server's own cost, a good part of a second each;
    // set before start(). Otherwise the server hashes at the least cost, so
    // that start and sign-in stay quick.
    void useServerPasswordCost() { m_weakPasswordHashes = false; }
    // Log rules for the server, as QT_LOGGING_RULES takes them; set before
    // start().
    void setLogRules(const QString &rules);

    // Starts the server with the seed and reads the base address from its
    // first line; false (with the reason in `failure`) when it does not come up.
    bool start(const QString &seedPath);
    // Writes the seed into a file of its own and starts with it.
    bool start(const QJsonObject &seed);
    // Stops the server; a restart brings it back on the same port with the
    // state it had (its database is a file of the fixture's).
    void stop();
    bool restart();

    QString apiBase() const { return m_apiBase; }
    QString origin() const;
    quint16 port() const { return quint16(QUrl(m_apiBase).port()); }
    qint64 processId() const { return m_process.processId(); }
    // The SQLite file that holds the server's state.
    QString databasePath() const;
    QString failure() const { return m_failure; }
    // All the server wrote to its standard error so far: its log.
    QByteArray log();

private:
    bool launch(const QString &port);

    QString m_seedPath;
    QStringList m_extraArguments;
    bool m_weakPasswordHashes = true;
    QProcess m_process;
    QTemporaryDir m_directory;
    QString m_apiBase;
    QString m_failure;
    QByteArray m_log;
};

struct Response {
    int status = 0;
    QByteArray body;
    QJsonValue json; // undefined when the body is not JSON
    QList<QNetworkReply::RawHeaderPair> headers;

    QString error() const { return json[u"error"].toString(); }
    QByteArray header(const QByteArray &name) const;
};

// One device: its own cookie jar, so one signed-in account.
class ApiClient {
public:
    explicit ApiClient(const DevServerProcess &server);

    Response get(const QString &operation, const QList<std::pair<QString, QString>> &query = {});
    Response post(const QString &operation, const QJsonObject &body);
    // A POST with any body; `origin` replaces the server's own origin, and
    // an empty optional sends no "Origin" header at all.
    Response postRaw(const QString &operation, const QByteArray &body,
                     const std::optional<QByteArray> &origin);
    // Plain GET of an address of the server outside the interface.
    Response fetch(const QString &pathAndQuery);

    bool signIn(const QString &username, const QString &password);
    QNetworkCookieJar *cookieJar() const { return m_manager.cookieJar(); }

private:
    Response wait(QNetworkReply *reply);

    const DevServerProcess &m_server;
    QNetworkAccessManager m_manager;
};

// The test seed shared by the fixtures (see seed.json).
QJsonObject testSeed();

// The first order found for the id, or an undefined value.
QJsonObject findOrder(const QJsonValue &items, const QString &id);
