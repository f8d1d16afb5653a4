#pragma once

// The rows of a test that holds a reader straight from the bytes to the
// document reader: each reply, whether the document reader can read it, and
// whether the direct reader reads it itself rather than leave it.

#include <QByteArray>
#include <QTest>

namespace DirectReaderCases {

inline void addColumns()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("direct");
}

inline void both(const char *name, const QByteArray &body)
{
    QTest::newRow(name) << body << true << true;
}

inline void unreadable(const char *name, const QByteArray &body)
{
    QTest::newRow(name) << body << false << false;
}

inline void leftToTheDocument(const char *name, const QByteArray &body)
{
    QTest::newRow(name) << body << true << false;
}

} // namespace DirectReaderCases
