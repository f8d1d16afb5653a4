#pragma once

// The rules of a published menu: what a saved menu must hold, how its items
// get their ids, and what a price text is worth.

#include "refusal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace DevServer::Menu {

// The one rule for prices, wherever one is saved or read: a whole number of
// toman from 1 to maxPrice. A price text writes it in ASCII, Persian or Arabic
// digits, optionally grouped with "," or the Arabic thousands separator, with
// white space around it allowed; an empty (or blank) text means no price.
inline constexpr qint64 maxPrice = 1'000'000'000;

bool isValidPrice(const QString &text);

// The toman that a price names; nothing for no price or a text that is not
// one within the rule.
std::optional<qint64> priceValue(const QString &text);

// Checks a menu as sent with a save (or given by a seed) and brings it into the
// form in which it is kept: every item an object with a name, a valid price
// text, a category, "available" and an id (new items get a fresh one); "image"
// and members the server does not know are kept as they came.
Outcome<QJsonArray> normalise(const QJsonArray &items);

// The position of the item with this id.
std::optional<qsizetype> indexOf(const QJsonArray &menu, const QString &itemId);

} // namespace DevServer::Menu
