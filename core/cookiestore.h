#pragma once

#include <QByteArray>
#include <QNetworkCookieJar>
#include <QString>

class QNetworkAccessManager;

// The cookie jar that keeps the sign-in. Cookies with an expiry date are kept
// in a Netscape cookies.txt file (the format curl reads and writes) and come
// back at the next start; session cookies live in memory until the process
// ends. Without a file path the store is in memory only. The file's folder is
// made private to the user (mode 0700) when it is a real folder of the user's
// own, so give the store a folder of its own.
//
// Only a regular file of at most a few MiB is read; anything else in its place
// (a link, a FIFO, a device) counts as an empty file, like a corrupt one, and
// is replaced by a regular file at the next save.
//
// The file is rewritten atomically after every change to the set of
// persistent cookies. When it cannot be written the cookies stay in memory and
// the next change tries again; nothing is logged, as the file holds a secret.
//
// QNetworkAccessManager calls its jar on the manager's own thread, and every
// manager of this application lives on the main thread, so the store is used
// from the main thread only and needs no locks.
class CookieStore : public QNetworkCookieJar {
    Q_OBJECT

public:
    explicit CookieStore(const QString &filePath = {}, QObject *parent = nullptr);

    // $XDG_DATA_HOME/tavrin/cookies.txt, or ~/.local/share/tavrin/cookies.txt
    // when XDG_DATA_HOME is unset. Empty when no data folder is known.
    static QString defaultPath();

    // The process-wide store at defaultPath(), created on first use and never
    // deleted. Call it on the main thread, and hand it to a manager only
    // through attach(), so that no manager takes ownership of it.
    static CookieStore *persistent();

    // Makes this store the cookie jar of `manager` without giving the manager
    // ownership: QNetworkAccessManager::setCookieJar() reparents the jar to
    // the manager, so the store's own parent is put back afterwards. The
    // caller keeps the store alive for as long as `manager` exists; a store
    // used by a single manager may instead be passed to setCookieJar() and
    // left to the manager.
    void attach(QNetworkAccessManager *manager);

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

private:
    // Runs one change of the jar and saves once the outermost change is done
    // (the base class implements some changes through the others).
    template <typename Change> bool changing(Change &&change);
    void saveIfChanged();

    QString m_filePath;
    QByteArray m_savedContent; // what the file holds, as far as this store knows
    int m_changeDepth = 0;
};
