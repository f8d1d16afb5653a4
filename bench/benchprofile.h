#pragma once

// Panel profiles in temporary folders, so that a benchmark never touches the
// user's own settings, sign-in or running panel.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The environment of a panel whose settings, data and single-instance socket
// all live in `folder`.
inline QProcessEnvironment profileEnvironment(QProcessEnvironment environment,
                                              const QString &folder)
{
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("TMPDIR"), folder);
    return environment;
}

struct Account {
    QString username;
    QString password;
};

// Signs in at the server at `origin` and keeps the sign-in cookie in the
// profile in `folder`, where the panel reads it. Cookies belong to the host,
// so the sign-in holds for every port of it. The server's message when the
// sign-in failed.
std::optional<QString> signIn(const QString &folder, const QString &origin, const Account &account);

// Saves the server address and the place in the profile's settings, so that
// the panel opens on the workspace of `place`; the orders of the places in
// `quiet` are not watched while they are not on screen.
void choosePlace(const QString &folder, const QString &origin, const QString &place,
                 const QStringList &quiet = {});
