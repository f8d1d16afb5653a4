// Saving the sales report as CSV: what a typed name means, where the dialog
// starts, moving between folders, what is written and what a failure says.
// Every test runs with a home folder of its own (HOME and XDG_CONFIG_HOME
// point into a temporary folder), so that nothing lands in the real one.

#include "features/sales/csvdestination.h"
#include "features/sales/csvsaving.h"
#include "features/sales/reportfile.h"
#include "features/sales/salescsv.h"
#include "features/sales/salestexts.h"
#include "salesreportfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using CsvDestination::NameProblem;
using CsvDestination::shown;

namespace {

// The paths a row of a table names, given the test's folders: "{home}" and
// "{folder}" (the listed folder), and "{locked}", a folder nobody may write
// in; "{homeSteps}" is the home folder's path as steps from the root.
struct Places {
    // An absolute path without a slash at its end, as the rows add "/..." to it.
    QString home;
    QString folder;
    // Not fixed for a whole run: savesWhatWasTyped() points it at /sys when the test runs as root.
    QString locked;

    // The text is taken by value because replace() changes it in place. With a home of /tmp/ab,
    // "{homeSteps}x" becomes "tmp › abx". A member left empty expands to nothing, so a test may
    // leave out only the folders that none of its rows use.
    QString operator()(QString text) const
    {
        return text.replace(u"{homeSteps}"_s, home.split(u'/', Qt::SkipEmptyParts).join(u" › "_s))
            .replace(u"{home}"_s, home)
            .replace(u"{folder}"_s, folder)
            .replace(u"{locked}"_s, locked);
    }
};

using Problems = std::function<QStringList(const Places &)>;

// Hidden and System are asked for so that dot files, pipes and broken links are listed too;
// without them a leftover could go unnoticed. The list comes sorted by name, so two listings of a
// folder can be compared directly.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A file that is missing or cannot be read gives the same empty bytes as an empty file, so a
// comparison proves something only when bytes are expected.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The QFile closes on return, so the bytes are flushed before the
// code under test looks at the file.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// No value removes the variable, while an empty value sets it to empty; programs may treat the two
// differently.
void setEnvironment(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// qgetenv() gives an empty array both for an unset and for an empty variable, so whether it is set
// is asked separately.
std::optional<QByteArray> environment(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

} // namespace

// Qt Test keeps the cells of a data table by their meta type, so types of our own must be declared
// before addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(Problems)
Q_DECLARE_METATYPE(NameProblem)
Q_DECLARE_METATYPE(ReportFile::Failure)

class SalesCsvSavingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests. A slot ending in _data fills the rows for the test
    // it is named after, and init() and cleanup() run around each row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void typedNames_data();
    void typedNames();
    void pathsAsShown_data();
    void pathsAsShown();
    void startsInDocumentsOrHome_data();
    void startsInDocumentsOrHome();

    void savesWhatWasTyped_data();
    void savesWhatWasTyped();
    void movingKeepsTheName();
    void nextSaveStartsInTheLastFolder();
    void replacingAsksFirst();
    void failureNamesTheCause_data();
    void failureNamesTheCause();

    void desktopDialogChoice_data();
    void desktopDialogChoice();
    void failedDesktopChoiceIsProposedAgain();
    void leavingThePlaceClosesTheDialog();

private:
    // Needs the fixture, so it may be called only once openDialogIn() or the test itself has made
    // f.
    CsvSaving &saving() { return *f->store->sales()->saving(); }
    QString home() const { return m_home->path(); }
    // The panel's dialog open on the report, listing `folder`.
    void openDialogIn(const QString &folder);
    // Taken from the report the store holds at the moment of the call, so the store must still
    // have one. The dialog may be closed by then.
    QByteArray reportBytes() const { return SalesCsv::bytes(*f->store->sales()->sales()); }

    // Without a value when the variable was not set at the start, so that it is unset again at the
    // end.
    std::optional<QByteArray> m_savedHome;
    std::optional<QByteArray> m_savedConfig;
    // Declared before the fixture, so that even without cleanup() the fixture would be destroyed
    // first and the folder it works in last.
    std::unique_ptr<QTemporaryDir> m_home;
    // Made by the tests and not by init(), because folders and settings have to be in place first.
    // It stays null in tests that call only static functions.
    std::unique_ptr<StoreFixture> f;
};

void SalesCsvSavingTest::initTestCase()
{
    // Read once, before the first init() overwrites both variables.
    m_savedHome = environment("HOME");
    m_savedConfig = environment("XDG_CONFIG_HOME");
}

void SalesCsvSavingTest::cleanupTestCase()
{
    setEnvironment("HOME", m_savedHome);
    setEnvironment("XDG_CONFIG_HOME", m_savedConfig);
}

void SalesCsvSavingTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Set before any fixture exists, so that the store never sees the real home folder. The
    // .config folder is only named here; a test that needs it makes it.
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home() + u"/.config"_s));
    // Expected paths are compared as text, so Qt must give the home folder in exactly the form
    // home() has.
    QCOMPARE(QDir::homePath(), home());
}

void SalesCsvSavingTest::cleanup()
{
    // The fixture goes before the home folder does, so that nothing is still at work in a folder
    // being deleted.
    if (f) {
        StoreFixture::settle();
        f.reset();
    }
    // In tests that made no such folder the call only returns false, which is ignored.
    if (m_home) {
        // A folder left without write permission keeps its files.
        QFile::setPermissions(home() + u"/listed/locked"_s,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_home.reset();
    }
}

// The folder must exist before the call and be given as a clean absolute path, since it is
// compared as text. A check that fails here ends this helper and marks the test as failed, but
// does not return from the test that called it.
void SalesCsvSavingTest::openDialogIn(const QString &folder)
{
    f = std::make_unique<StoreFixture>();
    showSalesReport(*f, {orderJson("o1", "completed", "41")});
    saving().start();
    QVERIFY(saving().shown());
    saving().openFolder(folder);
    QCOMPARE(saving().folder(), folder);
}

// Rows are filled before init() makes the home folder, when home() has no folder to ask. The paths
// therefore hold placeholders, which the test expands once the folder exists.
void SalesCsvSavingTest::typedNames_data()
{
    QTest::addColumn<QString>("typed");
    // The file meant, or empty when there is none.
    QTest::addColumn<QString>("file");
    QTest::addColumn<NameProblem>("problem");

    // Fills the problem column in rows that name a file. The test reads that column only when the
    // file is empty, so the value has no meaning there.
    const auto none = NameProblem::noName;
    QTest::newRow("name alone") << u"report"_s << u"{folder}/report.csv"_s << none;
    QTest::newRow("with the suffix") << u"report.csv"_s << u"{folder}/report.csv"_s << none;
    // The suffix is recognised whatever its case and kept as typed, so no second one is added.
    QTest::newRow("suffix in capitals") << u"REPORT.CSV"_s << u"{folder}/REPORT.CSV"_s << none;
    // Only .csv counts as the suffix. Anything else after a dot belongs to the name, or "sales
    // 1403.08" below would lose its end.
    QTest::newRow("another suffix kept in the name")
        << u"report.txt"_s << u"{folder}/report.txt.csv"_s << none;
    QTest::newRow("dots in the name")
        << u"sales 1403.08"_s << u"{folder}/sales 1403.08.csv"_s << none;
    // The dot at the end is dropped before the suffix is added, or the file would be called
    // "report..csv".
    QTest::newRow("a trailing dot") << u"report."_s << u"{folder}/report.csv"_s << none;
    QTest::newRow("spaces around, and inside")
        << u"  sales of Aban \t"_s << u"{folder}/sales of Aban.csv"_s << none;
    // The non-joiner is invisible but part of correct Persian spelling. It must stay in the name
    // and not be refused like the line break in the last row.
    QTest::newRow("Persian, with a zero-width non-joiner")
        << u"گزارش فروش‌های آبان"_s
        << u"{folder}/گزارش فروش‌های آبان.csv"_s << none;
    QTest::newRow("a slash: into a folder")
        << u"reports/aban"_s << u"{folder}/reports/aban.csv"_s << none;
    // The listed folder is {home}/listed, so one step up from it is the home folder itself.
    QTest::newRow("a slash: up a folder") << u"../aban"_s << u"{home}/aban.csv"_s << none;
    QTest::newRow("from home") << u"~/aban"_s << u"{home}/aban.csv"_s << none;
    QTest::newRow("from the root") << u"/srv/aban.csv"_s << u"/srv/aban.csv"_s << none;

    QTest::newRow("nothing") << QString() << QString() << NameProblem::noName;
    // U+00A0 is the no-break space, which counts as a space here and is trimmed as well.
    QTest::newRow("spaces only") << u"  \u00A0 "_s << QString() << NameProblem::noName;
    QTest::newRow("the suffix only") << u".csv"_s << QString() << NameProblem::noName;
    QTest::newRow("a folder only") << u"reports/"_s << QString() << NameProblem::noName;
    // Two dots mean a folder and not a name, so no suffix is added to them.
    QTest::newRow("the folder above") << u".."_s << QString() << NameProblem::noName;
    QTest::newRow("a line break") << u"a\nb"_s << QString() << NameProblem::badCharacter;
}

// The listed folder is never created here, so resolve() has to work on the text alone. Whether
// folders exist is found out only when saving.
void SalesCsvSavingTest::typedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(NameProblem, problem);
    const Places places{home(), home() + u"/listed"_s, {}};

    const std::expected<QString, NameProblem> resolved =
        CsvDestination::resolve(places.folder, typed);
    if (file.isEmpty()) {
        QVERIFY(!resolved);
        QCOMPARE(resolved.error(), problem);
    } else {
        QVERIFY(resolved);
        QCOMPARE(*resolved, places(file));
    }
}

void SalesCsvSavingTest::pathsAsShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // The labels of the steps to it.
    QTest::addColumn<QString>("steps");

    QTest::newRow("home") << u"{home}"_s << u"~"_s << u"خانه"_s;
    QTest::newRow("in home") << u"{home}/Documents/sales"_s << u"~/Documents/sales"_s
                             << u"خانه › Documents › sales"_s;
    // The home folder matches only as a whole step of the path. With a home of /tmp/ab, the path
    // /tmp/abx/a must not turn into "~x/a"; it is shown in full, and its steps start at the root:
    // "/ › tmp › abx › a".
    QTest::newRow("a name that starts like home")
        << u"{home}x/a"_s << u"{home}x/a"_s << u"/ › {homeSteps}x › a"_s;
    QTest::newRow("the root") << u"/"_s << u"/"_s << u"/"_s;
    QTest::newRow("outside home") << u"/srv/فروش"_s << u"/srv/فروش"_s << u"/ › srv › فروش"_s;
}

void SalesCsvSavingTest::pathsAsShown()
{
    QFETCH(QString, path);
    // This variable hides the function shown() brought in at the top, which is why the call below
    // names its namespace.
    QFETCH(QString, shown);
    QFETCH(QString, steps);
    const Places places{home(), {}, {}};
    const QString absolute = places(path);

    QCOMPARE(CsvDestination::shown(absolute), places(shown));
    const QList<FolderCrumb> crumbs = CsvDestination::crumbs(absolute);
    QStringList labels;
    for (const FolderCrumb &crumb : crumbs)
        labels.append(crumb.label);
    QCOMPARE(labels.join(u" › "_s), places(steps));
    // Each step opens the path up to it; the last is the folder itself.
    QCOMPARE(crumbs.last().path, absolute);
    // Starts at 1 because the first step, the home folder or the root, has no step before it. For
    // {home}/Documents/sales the pairs checked are Documents with home, then sales with Documents.
    for (qsizetype i = 1; i < crumbs.size(); ++i)
        QCOMPARE(CsvDestination::parentOf(crumbs[i].path), crumbs[i - 1].path);
}

void SalesCsvSavingTest::startsInDocumentsOrHome_data()
{
    // The folder to create in the home folder, or empty for none.
    QTest::addColumn<QString>("documents");
    // The text of user-dirs.dirs, where a desktop records the place of its folders, or empty for
    // no such file.
    QTest::addColumn<QString>("userDirs");
    QTest::addColumn<QString>("start");

    QTest::newRow("Documents there") << u"Documents"_s << QString() << u"{home}/Documents"_s;
    QTest::newRow("no Documents") << QString() << QString() << u"{home}"_s;
    QTest::newRow("documents elsewhere, there")
        << u"Belgeler"_s << u"XDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n"_s << u"{home}/Belgeler"_s;
    // Documents does exist here, but the settings name another folder that does not. The dialog
    // then starts in the home folder and does not guess at Documents.
    QTest::newRow("documents elsewhere, missing")
        << u"Documents"_s << u"XDG_DOCUMENTS_DIR=\"$HOME/اسناد\"\n"_s << u"{home}"_s;
}

void SalesCsvSavingTest::startsInDocumentsOrHome()
{
    QFETCH(QString, documents);
    QFETCH(QString, userDirs);
    QFETCH(QString, start);
    const Places places{home(), {}, {}};
    if (!documents.isEmpty())
        QVERIFY(QDir(home()).mkdir(documents));
    if (!userDirs.isEmpty()) {
        // init() only points XDG_CONFIG_HOME at this folder, so it has to be made before a file
        // can go in.
        QVERIFY(QDir(home()).mkdir(u".config"_s));
        QVERIFY(put(home() + u"/.config/user-dirs.dirs"_s, userDirs.toUtf8()));
    }

    // Made only now, so that the store finds the folder and the settings from its first moment.
    f = std::make_unique<StoreFixture>();
    showSalesReport(*f);
    saving().start();
    QVERIFY(saving().shown());
    QCOMPARE(saving().folder(), places(start));
    QCOMPARE(saving().name(), f->store->sales()->proposedFileName());
    QVERIFY(saving().problem().isEmpty());

    // Saving there right away works.
    saving().save();
    QTRY_VERIFY(!saving().shown());
    // The proposed name is joined on unchanged, so it must already end in .csv; otherwise the file
    // written would have a longer name than the one looked for.
    const QString written = places(start) + u'/' + f->store->sales()->proposedFileName();
    QCOMPARE(f->store->messages()->toast(), SalesTexts::exported(shown(written)));
    QCOMPARE(contents(written), reportBytes());
}

void SalesCsvSavingTest::savesWhatWasTyped_data()
{
    QTest::addColumn<QString>("typed");
    // The file written, or empty when the save fails.
    QTest::addColumn<QString>("file");
    // What the dialog says when it fails: one of these.
    QTest::addColumn<Problems>("problems");

    // An empty function for rows that succeed. The test returns before calling it, since a call
    // would throw.
    const Problems none;
    QTest::newRow("name alone") << u"aban"_s << u"{folder}/aban.csv"_s << none;
    QTest::newRow("with the suffix") << u"aban.csv"_s << u"{folder}/aban.csv"_s << none;
    QTest::newRow("spaces") << u"  sales of Aban  "_s << u"{folder}/sales of Aban.csv"_s << none;
    QTest::newRow("Persian") << u"فروش‌های آبان"_s
                             << u"{folder}/فروش‌های آبان.csv"_s << none;
    QTest::newRow("a slash into a folder") << u"sub/aban"_s << u"{folder}/sub/aban.csv"_s << none;
    QTest::newRow("a path from home") << u"~/aban"_s << u"{home}/aban.csv"_s << none;
    QTest::newRow("an absolute path")
        << u"{folder}/sub/aban"_s << u"{folder}/sub/aban.csv"_s << none;

    // The expected texts are functions because they name paths that are known only while the test
    // runs, and the locked folder may still change there.
    QTest::newRow("nothing typed")
        << u"  "_s << QString()
        << Problems([](const Places &) { return QStringList{SalesTexts::noName()}; });
    QTest::newRow("a control character")
        << u"a\u0007b"_s << QString()
        << Problems([](const Places &) { return QStringList{SalesTexts::badCharacter()}; });
    // The message names the folder that is missing and not the file. The folder must not be
    // created on the way either, which the listing taken before the save shows.
    QTest::newRow("a slash into a missing folder")
        << u"missing/aban"_s << QString() << Problems([](const Places &p) {
               return QStringList{SalesTexts::noFolder(shown(p.folder + u"/missing"_s))};
           });
    QTest::newRow("a slash through a file")
        << u"blocker/aban"_s << QString() << Problems([](const Places &p) {
               return QStringList{SalesTexts::notAFolder(shown(p.folder + u"/blocker"_s))};
           });
    // The suffix is added before the check, so "taken" meets the folder taken.csv, and the message
    // gives the name with its suffix.
    QTest::newRow("the name of a folder")
        << u"taken"_s << QString() << Problems([](const Places &p) {
               return QStringList{SalesTexts::isAFolder(shown(p.folder + u"/taken.csv"_s))};
           });
    // Opening a pipe for writing normally waits until someone reads from it, so the save has to
    // notice the pipe instead of hanging on it.
    QTest::newRow("the name of a pipe") << u"pipe"_s << QString() << Problems([](const Places &p) {
        return QStringList{SalesTexts::notAFile(shown(p.folder + u"/pipe.csv"_s))};
    });
    // File systems on Linux commonly allow 255 bytes for a name; 300 letters and ".csv" make 304.
    QTest::newRow("a name too long for the disk")
        << QString(300, u'x') << QString()
        << Problems([](const Places &) { return QStringList{SalesTexts::nameTooLong()}; });
    // Either text will do: an ordinary user is denied the locked folder, while /sys, used for
    // root, may refuse as read-only or as not permitted.
    QTest::newRow("an unwritable folder")
        << u"{locked}/aban"_s << QString() << Problems([](const Places &p) {
               return QStringList{SalesTexts::denied(shown(p.locked)),
                                  SalesTexts::readOnly(shown(p.locked))};
           });
}

void SalesCsvSavingTest::savesWhatWasTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(Problems, problems);
    // Not const, because the locked folder is exchanged below when running as root.
    Places places{home(), home() + u"/listed"_s, home() + u"/listed/locked"_s};
    QDir listed(home());
    QVERIFY(listed.mkpath(u"listed/sub"_s) && listed.cd(u"listed"_s));
    QVERIFY(listed.mkdir(u"taken.csv"_s) && listed.mkdir(u"locked"_s));
    QVERIFY(put(listed.filePath(u"blocker"_s), "not a folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(listed.filePath(u"pipe.csv"_s)).constData(), 0600), 0);
    // Reading and entering stay allowed and only writing is taken away, so the folder can be
    // looked into but no file can be made in it.
    QVERIFY(QFile::setPermissions(places.locked, QFile::ReadOwner | QFile::ExeOwner));
    // Root may write in any folder, whatever its mode; nobody in /sys.
    if (::geteuid() == 0)
        places.locked = u"/sys"_s;
    openDialogIn(places.folder);
    // Taken after the folders are set up and before the save, so that any difference later comes
    // from the save itself.
    const QStringList before = entries(places.folder);

    saving().setName(places(typed));
    saving().save();
    // Waits for the work to end and not for the dialog to close, since the dialog stays open after
    // a failure.
    QTRY_VERIFY(!saving().busy());

    if (!file.isEmpty()) {
        const QString written = places(file);
        QVERIFY(!saving().shown());
        QVERIFY(saving().problem().isEmpty());
        QCOMPARE(f->store->messages()->toast(), SalesTexts::exported(shown(written)));
        QCOMPARE(contents(written), reportBytes());
        // That file and nothing else.
        QStringList after = entries(QFileInfo(written).path());
        QVERIFY(after.removeOne(QFileInfo(written).fileName()));
        // Only the listed folder has an earlier listing to compare with. In the other folders it
        // is enough that no partly written file, recognised by ".part", is left behind.
        if (QFileInfo(written).path() == places.folder)
            QCOMPARE(after, before);
        else
            QVERIFY(!after.join(u'|').contains(u".part"_s));
        return;
    }
    // The dialog stays open on the typed name; nothing is written.
    QVERIFY(saving().shown());
    QCOMPARE(saving().name(), places(typed));
    // The places are expanded after the exchange for root, so the texts name the folder really
    // tried. On failure the message shows what the dialog said.
    QVERIFY2(problems(places).contains(saving().problem()), qPrintable(saving().problem()));
    // A failure must not look like the question whether to replace a file, which a second save
    // would answer with yes.
    QVERIFY(!saving().replacing());
    QVERIFY(!f->store->messages()->toast());
    QCOMPARE(entries(places.folder), before);
    // A save that took the folder's name for a target folder could have left something inside it,
    // which the listing of the folder above would not show.
    QVERIFY(QDir(places.folder + u"/taken.csv"_s)
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QCOMPARE(contents(places.folder + u"/blocker"_s), QByteArray("not a folder"));
}

void SalesCsvSavingTest::movingKeepsTheName()
{
    const QString folder = home() + u"/listed"_s;
    QVERIFY(QDir(home()).mkpath(u"listed/sub/deeper"_s));
    openDialogIn(folder);
    saving().setName(u"گزارش من"_s);
    // The empty name is refused at once, without waiting, and the dialog stays open so that a name
    // can be typed again.
    saving().setName(QString());
    saving().save();
    QCOMPARE(saving().problem(), SalesTexts::noName());
    saving().setName(u"گزارش من"_s);

    // Set up after the dialog was opened, so the move made by openDialogIn() is not counted. The
    // three moves below give the count of 3.
    QSignalSpy moved(&saving(), &CsvSaving::folderChanged);
    // Into a folder of the list, then up, then a step of the path.
    saving().openFolder(folder + u"/sub/deeper"_s);
    QCOMPARE(saving().folder(), folder + u"/sub/deeper"_s);
    QCOMPARE(saving().crumbs().last().label, u"deeper"_s);
    QCOMPARE(saving().folderUrl(), QUrl::fromLocalFile(folder + u"/sub/deeper"_s));
    saving().goUp();
    QCOMPARE(saving().folder(), folder + u"/sub"_s);
    // Inside the home folder the first step of the path is the home folder, not the root.
    saving().openFolder(saving().crumbs().first().path);
    QCOMPARE(saving().folder(), home());
    QCOMPARE(moved.count(), 3);
    QCOMPARE(saving().name(), u"گزارش من"_s);

    // A folder given not as an absolute path is no folder.
    saving().openFolder(u"sub"_s);
    QCOMPARE(saving().folder(), home());

    // Up to the root, where "up" stays.
    while (saving().canGoUp())
        saving().goUp();
    QCOMPARE(saving().folder(), u"/"_s);
    saving().goUp();
    QCOMPARE(saving().folder(), u"/"_s);
    QCOMPARE(saving().name(), u"گزارش من"_s);

    // Saved where it was moved to, under the name typed before moving.
    saving().openFolder(folder + u"/sub"_s);
    saving().save();
    QTRY_VERIFY(!saving().shown());
    QCOMPARE(contents(folder + u"/sub/گزارش من.csv"_s), reportBytes());
}

void SalesCsvSavingTest::nextSaveStartsInTheLastFolder()
{
    QVERIFY(QDir(home()).mkpath(u"Documents/reports"_s));
    openDialogIn(home() + u"/Documents"_s);
    // The dialog lists Documents, but the slash puts the file in Documents/reports. The folder
    // remembered is the one the file went to, not the one listed.
    saving().setName(u"reports/aban"_s);
    saving().save();
    QTRY_VERIFY(!saving().shown());

    saving().start();
    QCOMPARE(saving().folder(), home() + u"/Documents/reports"_s);
    QCOMPARE(saving().name(), f->store->sales()->proposedFileName());
    saving().cancel();
    QVERIFY(!saving().shown());

    // A folder gone since falls back to the documents folder.
    QVERIFY(QDir(home() + u"/Documents/reports"_s).removeRecursively());
    saving().start();
    QCOMPARE(saving().folder(), home() + u"/Documents"_s);
}

void SalesCsvSavingTest::replacingAsksFirst()
{
    const QString folder = home() + u"/listed"_s;
    const QString path = folder + u"/aban.csv"_s;
    QVERIFY(QDir(home()).mkdir(u"listed"_s));
    QVERIFY(put(path, "an earlier report"));
    // Not only the bytes matter here: these permissions must still be on the file after it has
    // been replaced.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    openDialogIn(folder);

    saving().setName(u"aban"_s);
    saving().save();
    // The question comes only after the save has looked at the disk, so it is waited for. The old
    // file must be untouched while it stands.
    QTRY_VERIFY(saving().replacing());
    QCOMPARE(saving().problem(), SalesTexts::fileExists(shown(path)));
    QVERIFY(saving().shown());
    QCOMPARE(contents(path), QByteArray("an earlier report"));

    // Any change of name or folder takes the question back.
    saving().setName(u"aban "_s);
    QVERIFY(!saving().replacing());
    QVERIFY(saving().problem().isEmpty());
    saving().save();
    QTRY_VERIFY(saving().replacing());
    // Ends in the same folder with the same name, and the question must still be gone, since an
    // answer given before moving does not hold afterwards.
    saving().openFolder(folder);
    saving().goUp();
    saving().openFolder(folder);
    QVERIFY(!saving().replacing());

    // Asked, then confirmed by saving again.
    saving().save();
    QTRY_VERIFY(saving().replacing());
    saving().save();
    QTRY_VERIFY(!saving().shown());
    QCOMPARE(f->store->messages()->toast(), SalesTexts::exported(shown(path)));
    QCOMPARE(contents(path), reportBytes());
    // Qt reports the rights of the current user beside those of the owner. They are masked out, so
    // that only owner, group and others are compared.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // The new report took the place of the old one, with no temporary or backup file left beside
    // it.
    QCOMPARE(entries(folder), QStringList{u"aban.csv"_s});
}

void SalesCsvSavingTest::failureNamesTheCause_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<ReportFile::Failure>("failure");
    QTest::addColumn<QString>("text");

    // What a disk cannot be made to do here: fill up, turn read-only, fail.
    const QString folder = u"/media/usb"_s;
    QTest::newRow("disk full") << ENOSPC << ReportFile::Failure::full
                               << SalesTexts::diskFull(folder);
    // A used-up quota shares the cause and the text of a full disk; the user can do the same about
    // both.
    QTest::newRow("quota used up")
        << EDQUOT << ReportFile::Failure::full << SalesTexts::diskFull(folder);
    QTest::newRow("read-only") << EROFS << ReportFile::Failure::readOnly
                               << SalesTexts::readOnly(folder);
    QTest::newRow("not permitted")
        << EPERM << ReportFile::Failure::denied << SalesTexts::denied(folder);
    QTest::newRow("anything else, in the system's words")
        << EIO << ReportFile::Failure::other << SalesTexts::saveFailed(qt_error_string(EIO));
}

void SalesCsvSavingTest::failureNamesTheCause()
{
    QFETCH(int, error);
    QFETCH(ReportFile::Failure, failure);
    QFETCH(QString, text);

    QCOMPARE(ReportFile::failureOf(error), failure);
    // The function gets the path of the file while the expected texts name only its folder,
    // /media/usb. The error number matters for the last row, whose text comes from the system.
    QCOMPARE(CsvSaving::failureText({failure, error}, u"/media/usb/aban.csv"_s), text);
}

void SalesCsvSavingTest::desktopDialogChoice_data()
{
    QTest::addColumn<QString>("chosen");
    // The names of files put in the folder beforehand, each holding "kept".
    QTest::addColumn<QStringList>("there");
    QTest::addColumn<QString>("written");

    QTest::newRow("a new name without the suffix") << u"aban"_s << QStringList() << u"aban.csv"_s;
    // Adding the suffix would replace aban.csv, about which the desktop's dialog never asked. The
    // name is then used just as chosen, and aban.csv keeps its bytes.
    QTest::newRow("without the suffix, which a file there has")
        << u"aban"_s << QStringList{u"aban.csv"_s} << u"aban"_s;
    // The desktop's dialog has already asked about this very file, so it is replaced without a
    // second question.
    QTest::newRow("a file there, replaced as the desktop asked")
        << u"aban.csv"_s << QStringList{u"aban.csv"_s} << u"aban.csv"_s;
    QTest::newRow("Persian, with spaces") << u"فروش آبان"_s << QStringList() << u"فروش آبان.csv"_s;
}

void SalesCsvSavingTest::desktopDialogChoice()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, there);
    QFETCH(QString, written);
    const QString folder = home() + u"/chosen"_s;
    QVERIFY(QDir(home()).mkdir(u"chosen"_s));
    for (const QString &name : there)
        QVERIFY(put(folder + u'/' + name, "kept"));
    f = std::make_unique<StoreFixture>();
    showSalesReport(*f);

    saving().saveChosen(QUrl::fromLocalFile(folder + u'/' + chosen));
    // The save is under way as soon as saveChosen() returns; were it not, the wait below would
    // pass before anything had been written.
    QVERIFY(saving().busy());
    QTRY_VERIFY(!saving().busy());
    QVERIFY(!saving().shown());
    QCOMPARE(f->store->messages()->toast(), SalesTexts::exported(shown(folder + u'/' + written)));
    QCOMPARE(contents(folder + u'/' + written), reportBytes());
    // Whatever is left after removing the written file must be one of the files put there before,
    // unchanged. In the second row that is aban.csv.
    QStringList others = entries(folder);
    QVERIFY(others.removeOne(written));
    for (const QString &name : std::as_const(others))
        QCOMPARE(contents(folder + u'/' + name), QByteArray("kept"));

    // Somewhere that is not a file on this computer.
    saving().saveChosen(QUrl(u"https://example.com/aban.csv"_s));
    QCOMPARE(f->store->messages()->toast(), SalesTexts::notLocal());
    QVERIFY(!saving().busy());
}

void SalesCsvSavingTest::failedDesktopChoiceIsProposedAgain()
{
    QVERIFY(QDir(home()).mkdir(u"Documents"_s));
    f = std::make_unique<StoreFixture>();
    showSalesReport(*f);
    // Never created, so the save has to fail for want of its folder.
    const QString missing = home() + u"/gone"_s;

    saving().saveChosen(QUrl::fromLocalFile(missing + u"/فروش آبان.csv"_s));
    QTRY_COMPARE(f->store->messages()->toast(), SalesTexts::noFolder(shown(missing)));
    QVERIFY(!saving().shown());

    // The panel's dialog, as on a desktop without its own: the name that
    // failed, in a folder that is there.
    saving().start();
    QVERIFY(saving().shown());
    // The name is kept with its suffix as it was chosen, while the missing folder is not kept.
    QCOMPARE(saving().name(), u"فروش آبان.csv"_s);
    QCOMPARE(saving().folder(), home() + u"/Documents"_s);
    saving().save();
    QTRY_VERIFY(!saving().shown());
    QCOMPARE(contents(home() + u"/Documents/فروش آبان.csv"_s), reportBytes());

    // Once saved, the proposed name again.
    saving().start();
    QCOMPARE(saving().name(), f->store->sales()->proposedFileName());
}

void SalesCsvSavingTest::leavingThePlaceClosesTheDialog()
{
    f = std::make_unique<StoreFixture>();
    showSalesReport(*f);
    saving().start();
    QVERIFY(saving().shown());

    // Moving to another place takes the report away, and the dialog must go with it, as it would
    // have nothing left to write.
    f->store->requestPlace(u"diner"_s);
    QTRY_VERIFY(!f->store->sales()->sales());
    QVERIFY(!saving().shown());
    // Without a report there is nothing to save.
    saving().start();
    QVERIFY(!saving().shown());
}

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the test class is declared in a .cpp file.
QTEST_GUILESS_MAIN(SalesCsvSavingTest)
#include "test_salescsvsaving.moc"
