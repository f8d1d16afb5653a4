#pragma once

#include "features/sales/csvdestination.h"
#include "features/sales/reportfile.h"
#include "records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

class Messages;

// Saving the shown sales report as a CSV file, from the button to the written
// file. The desktop's own save dialog is used where the desktop has one;
// elsewhere the panel's dialog, whose state this is: the listed folder, the
// typed name (kept however the user moves between folders), the reason the
// last try failed, and the question before replacing a file. Files are
// written away from the window's thread; success is told with the file's
// path, and a failure names what failed.
class CsvSaving : public QObject {
    Q_OBJECT
    // The panel's dialog is open.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    // The same folder, for the folder list model.
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    // The steps of the path to it, each a FolderCrumb.
    Q_PROPERTY(QVariantList crumbs READ crumbVariants NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // Why the last try failed; empty when nothing failed since.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // The typed name is a file that is there already: saving again replaces it.
    Q_PROPERTY(bool replacing READ replacing NOTIFY problemChanged)
    // A file is being written.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    // What is saved: the report shown now and the name proposed for it;
    // nothing while no report is shown.
    struct Report {
        Sales sales;
        QString fileName;
    };
    using Source = std::function<std::optional<Report>()>;

    CsvSaving(Messages &messages, Source source, QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    QString folder() const { return m_folder; }
    QUrl folderUrl() const { return QUrl::fromLocalFile(m_folder); }
    const QList<FolderCrumb> &crumbs() const { return m_crumbs; }
    bool canGoUp() const { return m_folder != QStringLiteral("/"); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString problem() const { return m_problem; }
    bool replacing() const { return !m_replacePath.isEmpty(); }
    bool busy() const { return m_busy; }

    // Starts a save of the shown report, in the folder of the last save (at
    // first the documents folder) under the proposed name. `desktopDialog`
    // is the screens' QtQuick.Dialogs FileDialog: opened when it is the
    // desktop's own; otherwise, or without it, the panel's dialog opens.
    Q_INVOKABLE void start(QObject *desktopDialog = nullptr);
    // The file the desktop's dialog accepted; ".csv" is added when missing,
    // unless a file of that name is there already.
    Q_INVOKABLE void saveChosen(const QUrl &file);

    // The panel's dialog: moving between folders keeps the typed name.
    Q_INVOKABLE void openFolder(const QString &folder);
    Q_INVOKABLE void goUp();
    // Saves under the typed name, or tells why not and stays open.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

    // The text of a failed write of `path`.
    static QString failureText(const ReportFile::Written &written, const QString &path);

Q_SIGNALS:
    void shownChanged();
    void folderChanged();
    void nameChanged();
    void problemChanged();
    void busyChanged();

private:
    struct Outcome {
        ReportFile::Written written;
        QString path;
    };
    using Job = std::function<Outcome(const QByteArray &bytes)>;

    bool openDesktopDialog(QObject *dialog);
    void write(const Sales &sales, Job job, std::function<void(const Outcome &)> done);
    void setShown(bool shown);
    void setFolder(const QString &folder);
    QVariantList crumbVariants() const;
    void setProblem(const QString &problem, const QString &replacePath = {});
    void setBusy(bool busy);

    enum class DesktopDialog { unknown, present, absent };

    Messages &m_messages;
    Source m_source;
    bool m_shown = false;
    QString m_folder;
    QList<FolderCrumb> m_crumbs;
    QString m_name;
    QString m_problem;
    // The file that saving again replaces; empty unless it was asked.
    QString m_replacePath;
    bool m_busy = false;
    DesktopDialog m_desktopDialog = DesktopDialog::unknown;
    // A name that failed to save from the desktop's dialog, proposed again
    // for the same report.
    struct Retry {
        QString proposed;
        QString name;
    };
    std::optional<Retry> m_retry;
};
