/*
 * Builds a test executable whose class declares no test functions.
 */
#include <QTest>

class Placeholder : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(Placeholder)
#include "test_store_menu.moc"
