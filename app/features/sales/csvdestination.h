#pragma once

// Where the sales report's CSV file goes: the folder a save starts in, what a
// typed name means, and how a path is shown to the user. Rules on text alone,
// apart from defaultFolder(), which looks at the disk once.

#include <QList>
#include <QObject>
#include <QString>

#include <expected>

// One step of the path above the listed folder: its label and the folder it
// opens.
class FolderCrumb {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)

public:
    QString label;
    QString path;

    bool operator==(const FolderCrumb &) const = default;
};

namespace CsvDestination {

// Why a typed name names no file.
enum class NameProblem {
    // Nothing but spaces, or nothing after the last "/".
    noName,
    // A control character, which no file name should hold.
    badCharacter,
};

// The desktop's documents folder (XDG_DOCUMENTS_DIR) when it is a folder,
// else the home folder.
QString defaultFolder();

// The file a name typed in `folder` stands for: trimmed of spaces, read as a
// path when it holds a "/" (from the root with a leading "/", from home with
// "~/", else from `folder`), with ".csv" added unless it ends so already.
std::expected<QString, NameProblem> resolve(const QString &folder, const QString &typed);

// A path as the user reads it: the home folder written "~".
QString shown(const QString &path);

// The folder above `folder`; the root is its own.
QString parentOf(const QString &folder);

// The steps from the home folder ("خانه") to `folder` when it lies in home,
// else from the root ("/").
QList<FolderCrumb> crumbs(const QString &folder);

} // namespace CsvDestination
