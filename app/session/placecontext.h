#pragma once

#include "apiclient.h"
#include "placescope.h"
#include "records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Messages;
class Preferences;

// One piece of server work for the chosen place: the client and the place it
// started with, and the ticket that tells whether its result is still wanted.
struct PlaceCall {
    std::shared_ptr<APIClient> client;
    QString placeID;
    PlaceScope::Ticket ticket;

    bool isCurrent() const { return ticket.isCurrent(); }
};

// Work for the chosen place ends with nothing or with the error to report.
// Work whose result is no longer wanted ends quietly with nothing.
using PlaceWork = std::function<QCoro::Task<APIResult<void>>(PlaceCall)>;

// What the features of the workspace share: the server client, the chosen
// place, the generations that make late results harmless, running work and
// reporting its failures, and the messages shown to the user.
//
// `scope` moves on whenever the place is left, so every result of work begun
// for an earlier place (or for a store that is gone) is dropped. `actions`
// moves on whenever an answer to an order lands, so a poll that was already
// out does not show the order as it was before the answer.
class PlaceContext : public QObject {
    Q_OBJECT

public:
    // The account's places as the server lists them now, with the chosen one.
    struct ListedPlace {
        QList<Panel> places;
        Panel chosen;
    };

    PlaceContext(Messages &messages, Preferences &preferences, QObject *parent = nullptr);

    const std::shared_ptr<APIClient> &client() const { return m_client; }
    void setClient(std::shared_ptr<APIClient> client);

    const std::optional<QString> &placeID() const { return m_placeID; }
    // The chosen place as last listed; nothing when it is not listed.
    const std::optional<Panel> &place() const { return m_place; }
    bool isOwner() const { return m_place && m_place->isOwner(); }
    // Chooses a place, or none.
    void choose(const std::optional<QString> &id, const std::optional<Panel> &listed);
    // Leaves the chosen place: work begun for it is dropped when it lands.
    void leave();
    // The chosen place's record after the places were listed again.
    void updatePlace(const std::optional<Panel> &listed);
    // Work read the account's places afresh; the session shows them.
    void relistPlaces(const QList<Panel> &places) { Q_EMIT placesListed(places); }

    PlaceScope &actions() { return m_actions; }
    // The call that work for the chosen place starts with now; nothing
    // without a client or a place.
    std::optional<PlaceCall> call() const;

    // Runs `work` for the chosen place and reports its failure while the
    // place is still the one it began for. Without a client or a place
    // nothing runs.
    void run(PlaceWork work);
    // A 401 asks for the sign-in check; any other failure is shown.
    void report(const APIError &error, const PlaceScope::Ticket &ticket);

    // Lists the account's places and finds the chosen one. Nothing when the
    // answer is no longer wanted, or when the chosen place is not listed any
    // more: then the sign-in check runs instead.
    QCoro::Task<APIResult<std::optional<ListedPlace>>> listChosenPlace(PlaceCall call);

    Messages &messages() const { return m_messages; }
    // Tells the user when the last change of a setting could not be saved.
    void reportUnsavedPreferences();

Q_SIGNALS:
    void placeChanged();
    void placesListed(const QList<Panel> &places);
    // The server no longer knows the sign-in, or the chosen place is gone:
    // the session checks both again.
    void signInCheckNeeded();

private:
    QCoro::Task<> runTask(PlaceWork work, PlaceCall call);

    Messages &m_messages;
    Preferences &m_preferences;
    std::shared_ptr<APIClient> m_client;
    std::optional<QString> m_placeID;
    std::optional<Panel> m_place;
    PlaceScope m_scope;
    PlaceScope m_actions;
};
