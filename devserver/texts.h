#pragma once

// Every text of the server's own that a person reads: the "error" members of
// refused requests, the lines of a sales report that name what it does not
// hold, and the public menu page.

#include <QString>
#include <QStringList>

namespace DevServer::Text {

// Transport and sign-in
QString notSignedIn();
QString badCredentials();
QString tooManyAttempts();
QString foreignOrigin();
QString tooLarge();
QString headTooLarge();
QString badHttp();
QString badJson();
QString unknownPath();
QString wrongMethod();
QString internalError();

// Members of a request
QString missingMember(const QString &name);
QString notText(const QString &name);
QString notBoolean(const QString &name);
QString notInteger(const QString &name);
QString notNumber(const QString &name);
QString notList(const QString &name);
QString tooLong(const QString &name, int maxCharacters);

// Places and rights
QString unknownPlace();
QString noAccess();
QString ownerOnly();

// Orders
QString unknownOrder();
QString orderChanged();
QString transitionRefused(const QString &fromStatus, const QString &toStatus);
QString reasonNeeded();
QString unknownScope();

// Menu
QString menuChanged();
QString placeChanged();
QString unknownItem();
QString menuItemNotObject();
QString itemNameMissing();
QString badPrice(const QString &price);
QString duplicateItem(const QString &id);

// Settings and staff
QString badOpenValue();
QString badMinutes(int max);
QString badReplySeconds(int min, int max);
QString badRange();
QString badRole();
QString unknownAccount();
QString ownAccess();

// Customer orders
QString orderingOff();
QString placeClosed();
QString itemUnavailable(const QString &name);
QString itemUnpriced(const QString &name);
QString notOnMenu(const QString &id);
QString emptyOrder();
QString orderLineNotObject();
QString tooManyLines(int max);
QString badQuantity(int max);
QString defaultCustomer();

// Sales report: what money and sales it does not hold.
QStringList notRecorded();

// Public menu page
QString menuTitle(const QString &placeTitle);
QString unavailable();
QString unpriced();
QString openNow();
QString closedNow();
QString emptyMenu();
QString otherCategory();
QString menuNotFound();

} // namespace DevServer::Text
