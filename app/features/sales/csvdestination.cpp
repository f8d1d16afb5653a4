/*
 * Turns a folder and a typed name into one clean path, and turns paths back into the forms the
 * user reads. Whether a path lies in home is decided by comparing text with home(), so paths
 * passed in must be cleaned the same way, without doubled or trailing slashes. Symbolic links are
 * not followed in that comparison.
 */
#include "features/sales/csvdestination.h"

#include "features/sales/salestexts.h"
#include "trimspaces.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CsvDestination {

namespace {

QString home()
{
    return QDir::cleanPath(QDir::homePath());
}

// Whether `path` is the home folder or lies in it; never for a home of "/",
// which every path would lie in.
bool inHome(const QString &path)
{
    const QString homePath = home();
    return homePath != u"/"_s && (path == homePath || path.startsWith(homePath + u'/'));
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The desktop can name a documents folder that was never made or has since been removed.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    return home();
}

std::expected<QString, NameProblem> resolve(const QString &folder, const QString &typed)
{
    const QString name = trimSpaces(typed);
    if (hasControlCharacter(name))
        return std::unexpected(NameProblem::badCharacter);
    // What follows the last "/" is the file's own name. Without anything
    // before its suffix, or as "." and "..", it names no file.
    const QString typedFileName = name.section(u'/', -1);
    const QString folderPart = name.left(name.size() - typedFileName.size());
    QString stem = typedFileName;
    QString suffix = u".csv"_s;
    // The user's own spelling of the suffix is kept: "a.CSV" splits into "a" and ".CSV" and is
    // joined again unchanged.
    if (stem.endsWith(suffix, Qt::CaseInsensitive)) {
        suffix = stem.right(suffix.size());
        stem.chop(suffix.size());
    }
    // Dots left at the end are dropped, so "a." becomes "a.csv", while ".." ends up empty and is
    // refused below.
    while (stem.endsWith(u'.'))
        stem.chop(1);
    if (trimSpaces(stem).isEmpty())
        return std::unexpected(NameProblem::noName);

    QString base;
    if (folderPart.startsWith(u'/'))
        base = folderPart;
    else if (folderPart.startsWith(u"~/"_s))
        base = home() + folderPart.mid(1);
    else
        base = folder + u'/' + folderPart;
    // Typing "../b" in "/x/y" gives "/x/y/..//b.csv" here, which cleaning turns into "/x/b.csv".
    return QDir::cleanPath(base + u'/' + stem + suffix);
}

QString shown(const QString &path)
{
    if (!inHome(path))
        return path;
    return u'~' + path.mid(home().size());
}

QString parentOf(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).path());
}

QList<FolderCrumb> crumbs(const QString &folder)
{
    QList<FolderCrumb> steps;
    QString path;
    QString rest;
    if (inHome(folder)) {
        path = home();
        steps.append({SalesTexts::homeFolder(), path});
        rest = folder.mid(path.size());
    } else {
        // The path stays empty, so that the first part becomes "/mnt" and not "//mnt".
        steps.append({u"/"_s, u"/"_s});
        rest = folder;
    }
    for (const QString &part : rest.split(u'/', Qt::SkipEmptyParts)) {
        path = path + u'/' + part;
        steps.append({part, path});
    }
    return steps;
}

} // namespace CsvDestination
