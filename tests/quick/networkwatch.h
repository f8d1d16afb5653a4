#pragma once

// Counts every request that the QML engines of the tests make through their
// network access (images, fonts, sources), so that a test can tell that a
// screen fetched nothing. The Quick tests reach it as the QML singleton
// `NetworkWatch` of the module Tavrin.Test.

#include <QObject>
#include <QtQml/QQmlNetworkAccessManagerFactory>

class NetworkWatch : public QObject, public QQmlNetworkAccessManagerFactory {
    Q_OBJECT

public:
    using QObject::QObject;

    // Requests made so far by every engine given this factory.
    Q_INVOKABLE int requests() const;

    QNetworkAccessManager *create(QObject *parent) override;
};
