/*
 * Builds the menu page as one HTML string: publicMenuPage() groups the items' rows by category,
 * wraps them in sections and hands them to page(). Names, categories and titles are escaped where
 * they join the markup, so page() takes its title raw but its content as finished HTML.
 */
#include "publicmenu.h"

#include "fa.h"
#include "menu.h"
#include "places.h"
#include "texts.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

using namespace Qt::StringLiterals;

namespace DevServer {

namespace {

const QString style = uR"(
body { font-family: Vazirmatn, Tahoma, sans-serif; max-width: 40rem; margin: 2rem auto; padding: 0 1rem; color: #222; }
h1 { margin-bottom: .25rem; }
.state { color: #666; margin-top: 0; }
h2 { border-bottom: 1px solid #ddd; padding-bottom: .25rem; margin-top: 2rem; }
ul { list-style: none; padding: 0; }
li { display: flex; justify-content: space-between; padding: .4rem 0; }
li.out { color: #999; }
.badge { font-size: .8rem; background: #eee; border-radius: .5rem; padding: 0 .4rem; margin-inline-start: .5rem; }
)"_s;

QString page(const QString &title, const QString &content)
{
    // The three texts go in by one arg() call, so a %1 inside a title or the content is not taken
    // for a placeholder.
    return u"<!doctype html>\n<html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
           u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           u"<title>%1</title><style>%2</style></head><body>%3</body></html>\n"_s.arg(
               title.toHtmlEscaped(), style, content);
}

QString itemRow(const QJsonObject &item)
{
    // An item without the field counts as available.
    const bool available = item.value(u"available").toBool(true);
    const auto price = Menu::priceValue(item.value(u"price").toString());
    QString name = item.value(u"name").toString().toHtmlEscaped();
    // The badge joins after the name was escaped, or its tags would show as text.
    if (!available)
        name += u"<span class=\"badge\">%1</span>"_s.arg(Text::unavailable());
    return u"<li%1><span>%2</span><span>%3</span></li>"_s.arg(
        available ? QString() : u" class=\"out\""_s, name,
        price ? Fa::money(*price) : Text::unpriced());
}

} // namespace

std::optional<QByteArray> publicMenuPage(const QString &placeId, double now)
{
    const auto place = Places::find(placeId);
    if (!place)
        return std::nullopt;

    // The list keeps categories in the order they first appear, which the hash does not. Items
    // filed under soups, drinks, soups give two sections: soups with two rows, then drinks.
    QList<QString> categories;
    QHash<QString, QString> rows;
    for (const QJsonValue &value : place->menu) {
        const QJsonObject item = value.toObject();
        QString category = item.value(u"category").toString().trimmed();
        // Replaced before the lookup, so these items share a section with those that name the
        // fallback category outright.
        if (category.isEmpty())
            category = Text::otherCategory();
        if (!categories.contains(category))
            categories.append(category);
        rows[category] += itemRow(item);
    }

    QString content = u"<h1>%1</h1><p class=\"state\">%2</p>"_s.arg(
        place->title.toHtmlEscaped(), place->isOpen(now) ? Text::openNow() : Text::closedNow());
    if (categories.isEmpty())
        content += u"<p>%1</p>"_s.arg(Text::emptyMenu());
    for (const QString &category : std::as_const(categories))
        content += u"<section><h2>%1</h2><ul>%2</ul></section>"_s.arg(category.toHtmlEscaped(),
                                                                      rows[category]);
    // The place's title goes in raw because page() escapes it; escaping it here too would show
    // entities to the reader.
    return page(Text::menuTitle(place->title), content).toUtf8();
}

QByteArray missingMenuPage()
{
    return page(Text::menuNotFound(), u"<p>%1</p>"_s.arg(Text::menuNotFound())).toUtf8();
}

} // namespace DevServer
