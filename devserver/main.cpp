// tavrin-devserver: a small city server on the loopback address, for the demo
// and for end-to-end tests of the panel. Its first line on stdout is the base
// address of the interface it serves.

#include "cityserver.h"
#include "clock.h"
#include "passwords.h"
#include "seed.h"
#include "signinthrottle.h"
#include "simulator.h"
#include "sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;
using namespace DevServer;

namespace {

// What the command line settles. Limits in `http` that have no option of their own, such as the
// size of a request's head and body, keep the defaults of HttpLimits.
struct Options {
    QString database; // empty: in memory
    QString seed;
    quint16 port = 8765;
    int simulateSeconds = 0;
    HttpLimits http;
    Passwords::Cost passwordCost = Passwords::Cost::interactive;
    std::chrono::seconds signInWindow = SignInThrottle::defaultWindow;
};

void say(FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stream);
    // Output to a pipe is buffered in blocks, so without the flush a script waiting for the
    // address would not see it until much later.
    std::fflush(stream);
}

// Gives nothing when a value is out of range, after saying so on stderr; main() then exits with 2.
// Help and unknown options do not come back here at all, as QCommandLineParser::process() ends the
// program for them.
std::optional<Options> parse(const QCoreApplication &application)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"A local city server for the business panel."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"db"_s, u"SQLite database file (default: a fresh in-memory database)."_s, u"PATH"_s},
        {u"seed"_s, u"JSON seed to load into an empty database."_s, u"FILE"_s},
        {u"port"_s, u"Port on 127.0.0.1 (default 8765; 0 picks a free one)."_s, u"N"_s, u"8765"_s},
        {u"simulate"_s, u"Place a random customer order every SECONDS."_s, u"SECONDS"_s},
        {u"idle-timeout"_s, u"Close a connection idle for SECONDS (default 30)."_s, u"SECONDS"_s},
        {u"request-timeout"_s,
         u"Close a connection whose request has not arrived whole SECONDS after it began"
         u" (default 10)."_s,
         u"SECONDS"_s},
        {u"max-connections"_s, u"Keep at most N connections open (default 256)."_s, u"N"_s},
        {u"sign-in-window"_s,
         u"Refuse sign-in for an account from an address after 5 failures from it, and"
         u" slow down an account after 5 failures, within SECONDS (default 900)."_s,
         u"SECONDS"_s},
    });
    // For tests only: a seed's accounts are hashed at every start, and each
    // hash at the server's cost takes a good part of a second.
    QCommandLineOption weakHashes(u"weak-password-hashes"_s,
                                  u"Hash new passwords at libsodium's least cost."_s);
    // Left out of the help text, but accepted like the other options.
    weakHashes.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(weakHashes);
    parser.process(application);

    Options options;
    options.database = parser.value(u"db"_s);
    options.seed = parser.value(u"seed"_s);
    bool valid = true;
    const uint port = parser.value(u"port"_s).toUInt(&valid);
    // The range is checked before the cast to quint16, which would turn 65536 into 0 and so
    // quietly ask for a free port.
    if (!valid || port > 65535) {
        say(stderr, u"--port must be a number from 0 to 65535"_s);
        return std::nullopt;
    }
    options.port = quint16(port);
    // A whole number, 1 or more; the fallback when the option is not given.
    const auto positive = [&](const QString &name, int fallback) -> std::optional<int> {
        // The fallback is not held to the rule below. That is how 0 can stand for no simulation,
        // while an explicit --simulate 0 is refused.
        if (!parser.isSet(name))
            return fallback;
        const int number = parser.value(name).toInt(&valid);
        if (!valid || number < 1) {
            say(stderr, u"--%1 must be a whole number, 1 or more"_s.arg(name));
            return std::nullopt;
        }
        return number;
    };
    const auto simulate = positive(u"simulate"_s, 0);
    const auto idle = positive(u"idle-timeout"_s, int(options.http.idleTimeout.count()));
    const auto request = positive(u"request-timeout"_s, int(options.http.requestTimeout.count()));
    const auto connections = positive(u"max-connections"_s, options.http.maxConnections);
    const auto signInWindow =
        positive(u"sign-in-window"_s, int(SignInThrottle::defaultWindow.count()));
    // Tested only after all five have been read, so that one run reports every bad value among
    // them and not just the first.
    if (!simulate || !idle || !request || !connections || !signInWindow)
        return std::nullopt;
    options.signInWindow = std::chrono::seconds(*signInWindow);
    if (parser.isSet(weakHashes))
        options.passwordCost = Passwords::Cost::weak;
    options.simulateSeconds = *simulate;
    options.http.idleTimeout = std::chrono::seconds(*idle);
    options.http.requestTimeout = std::chrono::seconds(*request);
    options.http.maxConnections = *connections;
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    // Scripts often read the first line and close the pipe; later lines must
    // not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    application.setApplicationName(u"tavrin-devserver"_s);
    const auto options = parse(application);
    if (!options)
        return 2;

    // Comes before the seed is loaded, because the seed's accounts are hashed at the cost chosen
    // here.
    if (!Passwords::initialise(options->passwordCost)) {
        say(stderr, u"cannot start libsodium"_s);
        return 1;
    }
    // Set before the server listens, so that no sign-in is counted against the default window.
    SignInThrottle::setWindow(options->signInWindow);
    QString error;
    if (!Sql::open(options->database, &error)) {
        say(stderr, u"cannot open the database: %1"_s.arg(error));
        return 1;
    }

    QList<SeedAccount> accounts;
    if (!options->seed.isEmpty()) {
        // A database file that is used again keeps its contents. The server still starts, but
        // `accounts` stays empty and no demo accounts are listed below.
        if (Sql::value(u"SELECT COUNT(*) FROM places"_s).toInt() > 0) {
            say(stderr, u"the database already holds places; the seed is not loaded again"_s);
        } else {
            // Loaded before listening, so no client meets a half-filled database, and a bad seed
            // ends the program before any address has been printed.
            auto loaded = loadSeed(options->seed, now());
            if (!loaded) {
                say(stderr, loaded.error());
                return 1;
            }
            accounts = *loaded;
        }
    }

    CityServer server(options->http);
    // Port 0 asks for a free port, so the address printed next comes from the server and not from
    // the options.
    if (!server.listenLocally(options->port)) {
        say(stderr, u"cannot listen on 127.0.0.1:%1"_s.arg(options->port));
        return 1;
    }
    // Has to be the first thing written to stdout, as scripts take the address from that line. The
    // messages before it go to stderr for this reason.
    say(stdout, server.apiBase());
    for (const SeedAccount &account : std::as_const(accounts)) {
        say(stdout, u"demo account %1, password %2 (%3)"_s.arg(account.username, account.password,
                                                               account.access.join(u", ")));
    }

    // Created only when asked for. Being declared after the server, it is destroyed before it when
    // main() returns.
    std::optional<Simulator> simulator;
    if (options->simulateSeconds > 0)
        simulator.emplace(options->simulateSeconds);
    return application.exec();
}
