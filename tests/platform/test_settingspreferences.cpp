// The settings file: what is written comes back, and nothing else is kept.

#include "platform/settingspreferences.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks that SettingsPreferences gives back what was set, reports absent or malformed values as
// nullopt, and derives its default path from XDG_CONFIG_HOME. The tests that read and write
// settings normally use path(), a file in one temporary folder that lives as long as the test
// object. Because the data rows share that folder, cleanup() deletes the file after each of them,
// and the next one starts without settings.
class TestSettingsPreferences : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

    QString path() const { return m_folder.filePath(u"tavrin/panel.conf"_s); }

private Q_SLOTS:
    void cleanup() { QFile::remove(path()); }

    void freshFileHasNothing()
    {
        const SettingsPreferences preferences(path());
        QCOMPARE(preferences.serverURL(), std::nullopt);
        QCOMPARE(preferences.place(), std::nullopt);
        QCOMPARE(preferences.sound(), std::nullopt);
        QVERIFY(preferences.writable());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("sound");

        QTest::newRow("plain") << u"https://city.example/api"_s << u"p-17"_s << true;
        QTest::newRow("separators and Persian")
            << u"https://city.example/a,b;c#d?x=\"1\""_s << u"کافه, یک"_s << false;
        // An empty text has to come back as a stored value: nullopt does not compare equal to
        // QString(), so a key dropped for being empty would fail this row.
        QTest::newRow("empty texts") << QString() << QString() << false;
    }

    void roundTrip()
    {
        QFETCH(QString, server);
        QFETCH(QString, place);
        QFETCH(bool, sound);

        {
            // The inner block destroys the writer before the file is read again, so the second
            // object has to get its values from disk.
            SettingsPreferences preferences(path());
            preferences.setServerURL(server);
            preferences.setPlace(place);
            preferences.setSound(sound);
            QVERIFY(preferences.writable());
        }
        const SettingsPreferences reread(path());
        QCOMPARE(reread.serverURL(), server);
        QCOMPARE(reread.place(), place);
        QCOMPARE(reread.sound(), sound);

        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList keys;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            // Section headers hold no equals sign and are skipped. Only the text before the first
            // one is the key, so the value with x="1" in it still yields just serverURL.
            if (line.contains(u'='))
                keys.append(line.section(u'=', 0, 0));
        }
        // The order of keys in the file does not matter here, but an extra or missing key does.
        keys.sort();
        QCOMPARE(keys, (QStringList{u"place"_s, u"serverURL"_s, u"sound"_s}));
    }

    void handEditedSoundIsIgnored()
    {
        // QFile::open() creates no parent folders, so the test has to make this one itself.
        QVERIFY(QDir().mkpath(m_folder.filePath(u"tavrin"_s)));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nsound=loud\n");
        file.close();

        QCOMPARE(SettingsPreferences(path()).sound(), std::nullopt);
    }

    void unwritableFolderKeepsValuesForTheRun()
    {
        // A plain file where the folder should be: no one, root included,
        // can create the settings file below it.
        const QString blocker = m_folder.filePath(u"blocked"_s);
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        SettingsPreferences preferences(blocker + u"/panel.conf"_s);
        preferences.setServerURL(u"https://city.example"_s);
        preferences.setSound(true);
        QVERIFY(!preferences.writable());
        QCOMPARE(preferences.serverURL(), u"https://city.example"_s);
        QCOMPARE(preferences.sound(), true);
    }

    void defaultPathFollowsXdgConfigHome_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");

        const QString home = QDir::homePath();
        QTest::newRow("set") << QByteArray("/srv/profile") << u"/srv/profile/tavrin/panel.conf"_s;
        QTest::newRow("unset") << QByteArray() << home + u"/.config/tavrin/panel.conf"_s;
        QTest::newRow("relative, so invalid")
            << QByteArray("profile") << home + u"/.config/tavrin/panel.conf"_s;
    }

    void defaultPathFollowsXdgConfigHome()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);

        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // A null array stands for "unset" in the data rows; an empty but non-null one would be set
        // as it is.
        if (configHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        const QString path = SettingsPreferences::defaultFilePath();
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the row's value in the environment.
        if (wasSet)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");

        QCOMPARE(path, expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsPreferences)
#include "test_settingspreferences.moc"
