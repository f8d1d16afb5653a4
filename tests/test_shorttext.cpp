// Cutting texts from the server short before the screens lay them out.

#include "models/shorttext.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestShortText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");

        QTest::newRow("short") << u"چای"_s << 5 << u"چای"_s;
        QTest::newRow("exactly the limit") << u"abcde"_s << 5 << u"abcde"_s;
        QTest::newRow("one over") << u"abcdef"_s << 5 << u"abcde…"_s;
        // A letter with its combining mark is one character: never split.
        QTest::newRow("combining marks") << u"e\u0301e\u0301e\u0301"_s << 2 << u"e\u0301e\u0301…"_s;
        QTest::newRow("marks within the limit") << u"e\u0301e\u0301"_s << 2 << u"e\u0301e\u0301"_s;
        // A character outside the basic plane is two code units.
        QTest::newRow("surrogate pairs") << u"😀😀😀"_s << 2 << u"😀😀…"_s;
        QTest::newRow("pairs within the limit") << u"😀😀"_s << 2 << u"😀😀"_s;
        QTest::newRow("empty") << QString() << 3 << QString();
    }

    void bounded()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(ShortText::bounded(text, limit), shown);
    }

    void millionCharacterName()
    {
        const QString name(1'000'000, QChar(0x0646));
        const QString shown = ShortText::name(name);
        QCOMPARE(shown.size(), ShortText::nameLimit + 1);
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }
};

QTEST_GUILESS_MAIN(TestShortText)

#include "test_shorttext.moc"
