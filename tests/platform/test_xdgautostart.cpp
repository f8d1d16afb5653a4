// The autostart entry in a configuration folder of the test's own.

#include "platform/xdgautostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Checks how XdgAutostart switches the autostart entry on and off, takes over an entry under a
// former name, treats symbolic links and copes with folders it cannot write. init() gives each
// test and data row a new temporary folder and points XDG_CONFIG_HOME at it, which has to happen
// before an XdgAutostart is made. The path helpers compute the expected places from that same
// folder, so the files on disk can be checked separately from what the class reports. The entry
// text is read once, in initTestCase(), and shared by all tests.
class TestXdgAutostart : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;
    QByteArray m_entry;

    QString autostartFolder() const { return m_config->path() + u"/autostart"_s; }
    QString entryPath() const { return autostartFolder() + u"/ir.tavrin.panel.desktop"_s; }
    // Where earlier versions wrote the entry.
    QString formerEntryPath() const { return autostartFolder() + u"/tavrin-panel.desktop"_s; }

    // Creates the autostart folder whatever the path is, not the path's own parent. That is enough
    // for files directly in the configuration folder too, since that folder already exists.
    bool writeFile(const QString &path, const QByteArray &contents)
    {
        QFile file(path);
        return QDir().mkpath(autostartFolder()) && file.open(QIODevice::WriteOnly) &&
               file.write(contents) == contents.size();
    }

    // A missing file and an empty one both give an empty array, so compare the result with
    // non-empty contents. Opening follows symbolic links.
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
    // Destroying the QTemporaryDir deletes the folder with all that the test left in it, so
    // nothing carries over to the next row.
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
        // The list holds whole lines, so an Exec line with further arguments would not match.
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
        // Permission bits do not hold root back, so the row would prove nothing. QSKIP leaves the
        // function before any file is made.
        if (readOnlyFolder && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QByteArray former = "[Desktop Entry]\nType=Application\nExec=tavrin-panel\n";
        QVERIFY(writeFile(formerEntryPath(), former));
        if (currentToo)
            QVERIFY(writeFile(entryPath(), m_entry));
        // Read and execute without write lets files inside be opened, but none be created, renamed
        // or deleted. It has to follow the writeFile() calls above, which need to create files
        // there.
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(autostartFolder(), QFile::ReadOwner | QFile::ExeOwner));

        XdgAutostart autostart(u"ir.tavrin.panel.desktop"_s, m_entry, {u"tavrin-panel.desktop"_s});
        QVERIFY(autostart.enabled());
        if (readOnlyFolder) {
            // Still starts the panel at login, from the former entry.
            QCOMPARE(contentsOf(formerEntryPath()), former);
            QVERIFY(!QFile::exists(entryPath()));
            // Gives the write permission back so that cleanup() can delete the former entry inside
            // the folder.
            QFile::setPermissions(autostartFolder(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return;
        }
        QCOMPARE(contentsOf(entryPath()), m_entry);
        QVERIFY(!QFile::exists(formerEntryPath()));

        // Turning it off leaves no entry under either name.
        QVERIFY(writeFile(formerEntryPath(), former));
        // The former entry was put back after the takeover and the object is the same one, so
        // switching off has to deal with former names again, not just once at the start.
        QVERIFY(autostart.setEnabled(false));
        QVERIFY(!autostart.enabled());
        QVERIFY(QDir(autostartFolder()).isEmpty());
    }

    // A symbolic link at the entry's place, under the current name or a
    // former one: it does not turn the setting on, and switching goes to the
    // link itself, never to what it points to.
    void linkAtTheEntrysPlace_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("linkName");

        const QString current = u"ir.tavrin.panel.desktop"_s;
        const QString former = u"tavrin-panel.desktop"_s;
        // Two link names with three targets each make six rows. The target text tells the test
        // what to create at the outside path before linking to it.
        for (const QString &name : {current, former}) {
            const QByteArray under = name == current ? "current name" : "former name";
            QTest::addRow("%s: link to a file outside", under.data()) << u"file"_s << name;
            QTest::addRow("%s: dangling link", under.data()) << u"missing"_s << name;
            QTest::addRow("%s: link to a folder", under.data()) << u"folder"_s << name;
        }
    }

    void linkAtTheEntrysPlace()
    {
        QFETCH(QString, target);
        QFETCH(QString, linkName);
        // Something of the user's, such as a file in a dotfiles repository.
        const QString outside = m_config->path() + u"/outside"_s;
        const QByteArray outsideContents = "the user's own file\n";
        // For "missing" neither branch runs, so nothing exists at the outside path and the link
        // dangles. The folder gets a subfolder so that a deletion reaching through the link would
        // show.
        if (target == u"file"_s)
            QVERIFY(writeFile(outside, outsideContents));
        else if (target == u"folder"_s)
            QVERIFY(QDir().mkpath(outside + u"/inside"_s));
        const QString link = autostartFolder() + u'/' + linkName;
        // QFile::link() fails when something already has the link's name, so the second call below
        // also needs the first link to be gone.
        const auto placeLink = [&] {
            return QDir().mkpath(autostartFolder()) && QFile::link(outside, link);
        };
        const auto outsideUntouched = [&] {
            if (target == u"file"_s)
                return contentsOf(outside) == outsideContents;
            if (target == u"folder"_s)
                return QFileInfo(outside + u"/inside"_s).isDir();
            // Writing through a dangling link would create its target, so here untouched means
            // that the target still does not exist.
            return !QFileInfo::exists(outside);
        };
        QVERIFY(placeLink());

        XdgAutostart autostart(u"ir.tavrin.panel.desktop"_s, m_entry, {u"tavrin-panel.desktop"_s});
        QVERIFY(!autostart.enabled());
        QVERIFY(outsideUntouched());

        QVERIFY(autostart.setEnabled(false));
        // Both checks are needed: exists() follows the link and is false for a dangling one that
        // is still there, while isSymLink() looks at the link itself.
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link));
        QVERIFY(outsideUntouched());

        QVERIFY(placeLink());
        QVERIFY(autostart.setEnabled(true));
        QVERIFY(autostart.enabled());
        const QFileInfo written(entryPath());
        QVERIFY(written.isFile());
        // isFile() is also true for a link to a file, so this check is what shows that the link
        // was replaced by a real file.
        QVERIFY(!written.isSymLink());
        QCOMPARE(contentsOf(entryPath()), m_entry);
        // Matters for the rows with the former name: switching on has to remove that link as well
        // as write the current entry.
        QVERIFY(!QFileInfo(formerEntryPath()).isSymLink());
        QVERIFY(outsideUntouched());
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
            // An empty plain file takes the folder's name, so the folder cannot be created. The
            // QFile closes it at the end of this block.
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }

        XdgAutostart autostart(u"ir.tavrin.panel.desktop"_s, m_entry);
        QVERIFY(!autostart.setEnabled(true));
        QVERIFY(!autostart.enabled());
        QVERIFY(!QFile::exists(entryPath()));
        if (readOnlyFolder) {
            // Looks at the whole folder, so a partial file left under another visible name would
            // be noticed too.
            QVERIFY(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
};

QTEST_GUILESS_MAIN(TestXdgAutostart)
#include "test_xdgautostart.moc"
