#pragma once

#include <QUrl>

#include <functional>
#include <memory>

class APIClient;
class Autostart;
class Badge;
class Clock;
class Notifier;
class Preferences;
class SoundPlayer;
class TicketPrinter;

// What the store needs from the desktop, handed in by whoever builds it.
struct StoreServices {
    Preferences &preferences;
    Notifier &notifier;
    Badge &badge;
    SoundPlayer &sound;
    Clock &clock;
    Autostart &autostart;
    TicketPrinter &ticketPrinter;
    // Builds the server client for a base address; by default one that keeps
    // the sign-in in the shared persistent cookie store.
    std::function<std::shared_ptr<APIClient>(const QUrl &)> makeClient;
};
