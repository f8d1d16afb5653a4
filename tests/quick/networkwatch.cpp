/*
 * Hands each QML engine an access manager that adds to one process-wide count, which is never set
 * back, so compare requests() before and after a step.
 */
#include "networkwatch.h"

#include <QNetworkAccessManager>

#include <atomic>

namespace {

// Engines load images on a thread of their own.
std::atomic<int> madeRequests{0};

class CountingAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // QNetworkAccessManager passes get, post and the others through this virtual method.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *body) override
    {
        ++madeRequests;
        return QNetworkAccessManager::createRequest(operation, request, body);
    }
};

} // namespace

int NetworkWatch::requests() const
{
    return madeRequests;
}

QNetworkAccessManager *NetworkWatch::create(QObject *parent)
{
    return new CountingAccessManager(parent);
}
