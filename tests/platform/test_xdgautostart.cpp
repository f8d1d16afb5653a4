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

    QString autostartFolder() const { return m_config->path() + u"/autostart"_s; }
    QString entryPath() const { return autostartFolder() + u"/ir.tavrin.panel.desktop"_s; }
    // Where earlier versions wrote the entry.
    QString formerEntryPath() const { return autostartFolder() + u"/tavrin-panel.desktop"_s; }

    bool writeFile(const QString &path, const QByteArray &contents)
    {
        QFile file(path);
        return QDir().mkpath(autostartFolder()) && file.open(QIODevice::WriteOnly) &&
               file.write(contents) == contents.size();
    }

    QByteArray contentsOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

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
        XdgAutostart autostart(u"ir.tavrin.panel.desktop"_s, m_entry);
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

    // Start at login was turned on by an earlier version, under the former
    // file name: it stays on, with one entry under the current name.
    void formerEntryIsTakenOver_data()
    {
        QTest::addColumn<bool>("currentToo");
        QTest::addColumn<bool>("readOnlyFolder");

        QTest::newRow("former entry only") << false << false;
        QTest::newRow("former and current entries") << true << false;
        QTest::newRow("read-only folder: the former stays") << false << true;
    }

    void formerEntryIsTakenOver()
    {
        QFETCH(bool, currentToo);
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QByteArray former = "[Desktop Entry]\nType=Application\nExec=tavrin-panel\n";
        QVERIFY(writeFile(formerEntryPath(), former));
        if (currentToo)
            QVERIFY(writeFile(entryPath(), m_entry));
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(autostartFolder(), QFile::ReadOwner | QFile::ExeOwner));

        XdgAutostart autostart(u"ir.tavrin.panel.desktop"_s, m_entry, {u"tavrin-panel.desktop"_s});
        QVERIFY(autostart.enabled());
        if (readOnlyFolder) {
            // Still starts the panel at login, from the former entry.
            QCOMPARE(contentsOf(formerEntryPath()), former);
            QVERIFY(!QFile::exists(entryPath()));
            QFile::setPermissions(autostartFolder(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return;
        }
        QCOMPARE(contentsOf(entryPath()), m_entry);
        QVERIFY(!QFile::exists(formerEntryPath()));

        // Turning it off leaves no entry under either name.
        QVERIFY(writeFile(formerEntryPath(), former));
        QVERIFY(autostart.setEnabled(false));
        QVERIFY(!autostart.enabled());
        QVERIFY(QDir(autostartFolder()).isEmpty());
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

        XdgAutostart autostart(u"ir.tavrin.panel.desktop"_s, m_entry);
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
