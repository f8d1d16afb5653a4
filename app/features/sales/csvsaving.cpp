/*
 * Carries a save from the choice of a dialog to the message about its result. start() settles
 * folder and name and opens one of the two dialogs; saveChosen() and save() then each wrap their
 * rules for replacing in a job. write() runs that job on a worker thread and hands its outcome
 * back to this object's thread, where all members are changed. The busy flag keeps a second write
 * from starting before the first has been told.
 */
#include "features/sales/csvsaving.h"

#include "features/sales/salescsv.h"
#include "features/sales/salestexts.h"
#include "session/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// QtQuick.Dialogs' FileDialog shows the desktop's own dialog where Qt's
// platform theme provides one (GTK, the XDG portal), else a dialog of Qt
// Quick's, driven through a helper object it makes its child on opening.
// That one follows neither the panel's colours nor its right-to-left
// layout, so it is closed again before it is drawn and the panel's opens.
bool isQtQuickFallback(const QObject *fileDialog)
{
    const QObjectList children = fileDialog->children();
    // Matching the class by its name avoids depending on Qt's private headers.
    return std::any_of(children.cbegin(), children.cend(), [](const QObject *child) {
        return child->inherits("QQuickPlatformFileDialog");
    });
}

} // namespace

CsvSaving::CsvSaving(Messages &messages, Source source, QObject *parent)
    : QObject(parent)
    , m_messages(messages)
    , m_source(std::move(source))
{
}

void CsvSaving::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    // A new name also withdraws the question about replacing, which was asked for the old one.
    setProblem({});
}

void CsvSaving::start(QObject *desktopDialog)
{
    const std::optional<Report> report = m_source();
    if (!report || m_busy || m_shown)
        return;
    // The folder of the last save may have been removed or unmounted since.
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        setFolder(CsvDestination::defaultFolder());
    // The name that failed comes back only while the report still proposes the same file name;
    // another report starts with its own.
    const bool retry = m_retry && m_retry->proposed == report->fileName;
    setName(retry ? m_retry->name : report->fileName);
    // Needed although setName() clears the problem too, as that does nothing when the name is
    // unchanged.
    setProblem({});
    // Once the fallback has been seen, later saves go straight to the panel's dialog without
    // opening and closing the other one again.
    if (desktopDialog && m_desktopDialog != DesktopDialog::absent &&
        openDesktopDialog(desktopDialog))
        return;
    setShown(true);
}

bool CsvSaving::openDesktopDialog(QObject *dialog)
{
    dialog->setProperty("currentFolder", folderUrl());
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(m_folder).filePath(m_name)));
    QMetaObject::invokeMethod(dialog, "open");
    // This can be told only after opening, since the helper object does not exist before.
    if (!isQtQuickFallback(dialog)) {
        m_desktopDialog = DesktopDialog::present;
        return true;
    }
    QMetaObject::invokeMethod(dialog, "close");
    m_desktopDialog = DesktopDialog::absent;
    return false;
}

void CsvSaving::saveChosen(const QUrl &file)
{
    const std::optional<Report> report = m_source();
    if (!report || m_busy)
        return;
    // A remote address becomes an empty path, which is not absolute, so the check below refuses it
    // as well.
    const QString chosen = file.isLocalFile() ? QDir::cleanPath(file.toLocalFile()) : QString();
    if (!QDir::isAbsolutePath(chosen)) {
        m_messages.show(SalesTexts::notLocal());
        return;
    }
    // The job runs on the worker thread, so it holds its own copy of the path and touches no
    // member.
    const Job job = [chosen](const QByteArray &bytes) {
        if (!chosen.endsWith(u".csv"_s, Qt::CaseInsensitive)) {
            const QString withSuffix = chosen + u".csv"_s;
            const ReportFile::Written written =
                ReportFile::write(withSuffix, bytes, ReportFile::Replace::no);
            // Only a file already there leads on to the name as chosen: "/x/a" is written as
            // "/x/a.csv", or as "/x/a" if "/x/a.csv" exists. Other failures, such as a full disk,
            // are returned at once.
            if (written.failure != ReportFile::Failure::exists)
                return Outcome{written, withSuffix};
        }
        // The desktop's dialog asked before replacing this one.
        return Outcome{ReportFile::write(chosen, bytes, ReportFile::Replace::yes), chosen};
    };
    write(report->sales, job, [this, proposed = report->fileName](const Outcome &outcome) {
        const QFileInfo file(outcome.path);
        // Done after a failure too, so that the next try starts in the folder the user picked.
        setFolder(file.path());
        if (outcome.written.ok()) {
            m_retry.reset();
            m_messages.show(SalesTexts::exported(CsvDestination::shown(outcome.path)));
        } else {
            m_retry = Retry{proposed, file.fileName()};
            m_messages.show(failureText(outcome.written, outcome.path));
        }
    });
}

void CsvSaving::openFolder(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return;
    // Cleaned because the crumbs and the "~" form compare the folder with home as text.
    setFolder(QDir::cleanPath(folder));
    setProblem({});
}

void CsvSaving::goUp()
{
    openFolder(CsvDestination::parentOf(m_folder));
}

void CsvSaving::save()
{
    const std::optional<Report> report = m_source();
    if (!report || m_busy || !m_shown)
        return;
    const std::expected<QString, CsvDestination::NameProblem> path =
        CsvDestination::resolve(m_folder, m_name);
    if (!path) {
        setProblem(path.error() == CsvDestination::NameProblem::noName
                       ? SalesTexts::noName()
                       : SalesTexts::badCharacter());
        return;
    }
    // Replacing takes two saves: the first finds the file and stores its path with the problem,
    // the second resolves to that same path and may replace it. A name or folder changed in
    // between gives another path, and the question is asked anew.
    const ReportFile::Replace replace =
        *path == m_replacePath ? ReportFile::Replace::yes : ReportFile::Replace::no;
    const Job job = [target = *path, replace](const QByteArray &bytes) {
        return Outcome{ReportFile::write(target, bytes, replace), target};
    };
    write(report->sales, job, [this](const Outcome &outcome) {
        if (outcome.written.ok()) {
            // A typed name may hold a folder of its own, such as "~/a/b", so the file can lie
            // outside the listed folder.
            setFolder(QFileInfo(outcome.path).path());
            m_retry.reset();
            setShown(false);
            setProblem({});
            m_messages.show(SalesTexts::exported(CsvDestination::shown(outcome.path)));
        } else if (!m_shown) {
            // Closed while the file was being written.
            m_messages.show(failureText(outcome.written, outcome.path));
        } else if (outcome.written.failure == ReportFile::Failure::exists) {
            // Passing the path is what turns this problem into the question about replacing.
            setProblem(SalesTexts::fileExists(CsvDestination::shown(outcome.path)), outcome.path);
        } else {
            setProblem(failureText(outcome.written, outcome.path));
        }
    });
}

// A write already running is not stopped; its result is still told, as a message.
void CsvSaving::cancel()
{
    setShown(false);
    setProblem({});
}

QString CsvSaving::failureText(const ReportFile::Written &written, const QString &path)
{
    const QString file = CsvDestination::shown(path);
    // Failures that concern the place name the folder, those that concern the name itself show the
    // file.
    const QString folder = CsvDestination::shown(QFileInfo(path).path());
    using ReportFile::Failure;
    switch (written.failure) {
    case Failure::exists:
        return SalesTexts::fileExists(file);
    case Failure::noFolder:
        return SalesTexts::noFolder(folder);
    case Failure::notAFolder:
        return SalesTexts::notAFolder(folder);
    case Failure::isAFolder:
        return SalesTexts::isAFolder(file);
    case Failure::notAFile:
        return SalesTexts::notAFile(file);
    case Failure::denied:
        return SalesTexts::denied(folder);
    case Failure::readOnly:
        return SalesTexts::readOnly(folder);
    case Failure::full:
        return SalesTexts::diskFull(folder);
    case Failure::nameTooLong:
        return SalesTexts::nameTooLong();
    case Failure::none:
    case Failure::other:
        break;
    }
    return SalesTexts::saveFailed(qt_error_string(written.error));
}

// Callers check the busy flag first; nothing here refuses a second write.
void CsvSaving::write(const Sales &sales, Job job, std::function<void(const Outcome &)> done)
{
    setBusy(true);
    // The watcher is this object's child: when the store is gone before the
    // file is written, the watcher is gone with it and nothing is told.
    auto *watcher = new QFutureWatcher<Outcome>(this);
    // Connected before the future is set, so that a job that ends quickly is not missed.
    connect(watcher, &QFutureWatcher<Outcome>::finished, this,
            [this, watcher, done = std::move(done)] {
                const Outcome outcome = watcher->result();
                watcher->deleteLater();
                // Cleared before the result is told, so that whatever reacts to it can already
                // start another save.
                setBusy(false);
                done(outcome);
            });
    // The worker gets its own copy of the sales, and building the CSV bytes happens there too, off
    // the window's thread.
    watcher->setFuture(
        QtConcurrent::run([sales, job = std::move(job)] { return job(SalesCsv::bytes(sales)); }));
}

void CsvSaving::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void CsvSaving::setFolder(const QString &folder)
{
    if (m_folder == folder)
        return;
    m_folder = folder;
    // Renewed before the signal, because the crumbs are announced by the same one.
    m_crumbs = CsvDestination::crumbs(folder);
    Q_EMIT folderChanged();
}

QVariantList CsvSaving::crumbVariants() const
{
    QVariantList variants;
    variants.reserve(m_crumbs.size());
    for (const FolderCrumb &crumb : m_crumbs)
        variants.append(QVariant::fromValue(crumb));
    return variants;
}

void CsvSaving::setProblem(const QString &problem, const QString &replacePath)
{
    // Both values are compared since one signal announces both. Leaving out the path empties it,
    // so any other problem, or none, ends the question about replacing.
    if (m_problem == problem && m_replacePath == replacePath)
        return;
    m_problem = problem;
    m_replacePath = replacePath;
    Q_EMIT problemChanged();
}

void CsvSaving::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}
