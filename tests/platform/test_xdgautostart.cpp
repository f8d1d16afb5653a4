// The autostart entry in a configuration folder of the test's own.

#include "platform/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

class TestXdgAutostart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_entry;

    QString entryPath() const { return m_config->path() + u"/autostart/tavrin-panel.desktop"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        QFile entry(QStringLiteral(DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        m_entry = entry.readAll();
    }
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }
    void cleanup() { m_config.reset(); }

    void writesAndRemovesTheEntry()
    {
        XdgAutostart autostart(u"tavrin-panel.desktop"_s, m_entry);
        QCOMPARE(autostart.path(), entryPath());
        QVERIFY(!autostart.enabled());

        QVERIFY(autostart.setEnabled(true));
        QVERIFY(autostart.enabled());
        QFile written(entryPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray contents = written.readAll();
        QCOMPARE(contents, m_entry);
        const QList<QByteArray> lines = contents.split('\n');
        QCOMPARE(lines.first(), QByteArray("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Exec=tavrin-panel"));

        QVERIFY(autostart.setEnabled(false));
        QVERIFY(!autostart.enabled());
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(autostart.setEnabled(false)); // already off
    }

    void folderThatCannotBeWrittenChangesNothing_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("autostart is a file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void folderThatCannotBeWrittenChangesNothing()
    {
        QFETCH(bool, readOnlyFolder);
        const QString folder = m_config->path() + u"/autostart"_s;
        if (readOnlyFolder) {
            if (geteuid() == 0)
                QSKIP("root writes into read-only folders");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }

        XdgAutostart autostart(u"tavrin-panel.desktop"_s, m_entry);
        QVERIFY(!autostart.setEnabled(true));
        QVERIFY(!autostart.enabled());
        QVERIFY(!QFile::exists(entryPath()));
        if (readOnlyFolder) {
            QVERIFY(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
};

QTEST_GUILESS_MAIN(TestXdgAutostart)
#include "test_xdgautostart.moc"
