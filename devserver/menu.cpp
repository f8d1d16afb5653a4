/*
 * Checks the items of a menu and brings them into the form in which they are stored, and turns
 * price texts into numbers. normalise() passes each item through normaliseItem(), which refuses
 * the whole menu at the first bad member, and then gives ids to the items that came without one.
 * priceValue() holds the price rule for texts; isValidPrice() and, through it, priceText() build
 * on it, so that a text accepted on saving can also be read later.
 */
#include "menu.h"

#include "fields.h"
#include "sql.h"
#include "texts.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace DevServer::Menu {

namespace {

constexpr int maxNameLength = 100;

// A fresh id that no item of the menu uses yet.
QString freshId(const QSet<QString> &taken)
{
    // The sender may have used an id that the counter has yet to reach. If the counter arrives at
    // 7 while the menu already holds m7, the next round tries m8.
    for (;;) {
        Sql::run(u"INSERT INTO counters (name, value) VALUES ('menu_item', 1)"
                 u" ON CONFLICT (name) DO UPDATE SET value = value + 1"_s);
        const QString id =
            u"m"_s +
            Sql::value(u"SELECT value FROM counters WHERE name = 'menu_item'"_s).toString();
        if (!taken.contains(id))
            return id;
    }
}

// The member as an optional text; a member of another kind is a refusal.
Outcome<std::optional<QString>> optionalText(const QJsonObject &item, const QString &key)
{
    const QJsonValue value = item.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return refuse(400, Text::notText(key));
    // An image text may be of any length; the other members read through here are held to the
    // limit.
    if (value.toString().size() > maxNameLength && key != u"image")
        return refuse(400, Text::tooLong(key, maxNameLength));
    return std::optional<QString>(value.toString());
}

// Accepts a price as a JSON number or a text and returns it as text. The number 25000 becomes
// "25000", 1500.5 is refused, and a missing or null price becomes an empty text, which means no
// price. A text that passes is kept as it was written, with its own digits and separators.
Outcome<QString> priceText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    if (value.isDouble()) {
        const auto number = wholeNumber(value);
        // Seventeen digits show the number as it was sent; the default of six would turn 1234567.5
        // into 1.23457e+06 in the message.
        if (!number || *number < 1 || *number > maxPrice)
            return refuse(400, Text::badPrice(QString::number(value.toDouble(), 'g', 17)));
        return QString::number(*number);
    }
    if (!value.isString())
        return refuse(400, Text::notText(u"price"_s));
    if (!isValidPrice(value.toString()))
        return refuse(400, Text::badPrice(value.toString()));
    return value.toString();
}

Outcome<QJsonObject> normaliseItem(const QJsonValue &value)
{
    if (!value.isObject())
        return refuse(400, Text::menuItemNotObject());
    QJsonObject item = value.toObject();

    const auto name = optionalText(item, u"name"_s);
    if (!name)
        return std::unexpected(name.error());
    if (!*name || (*name)->trimmed().isEmpty())
        return refuse(400, Text::itemNameMissing());

    const auto price = priceText(item.value(u"price"));
    if (!price)
        return std::unexpected(price.error());
    item.insert(u"price"_s, *price);

    const auto category = optionalText(item, u"category"_s);
    if (!category)
        return std::unexpected(category.error());
    item.insert(u"category"_s, category->value_or(QString()));

    const QJsonValue available = item.value(u"available");
    if (available.isUndefined() || available.isNull())
        item.insert(u"available"_s, true);
    else if (!available.isBool())
        return refuse(400, Text::notBoolean(u"available"_s));

    for (const QString &key : {u"id"_s, u"image"_s}) {
        const auto text = optionalText(item, key);
        if (!text)
            return std::unexpected(text.error());
        // A null id or image is removed like a missing one. An empty id goes too, so that
        // normalise() assigns a fresh one, while an empty image text stays.
        if (!*text || (key == u"id" && (*text)->isEmpty()))
            item.remove(key);
    }
    return item;
}

} // namespace

// Reads "12,500" as 12500, skipping separators wherever they stand. A text with no digits, such as
// ",", names no price, and neither does "0".
std::optional<qint64> priceValue(const QString &text)
{
    qint64 value = 0;
    bool anyDigit = false;
    for (const QChar c : text.trimmed()) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= QChar(0x06F0) && c <= QChar(0x06F9))
            digit = c.unicode() - 0x06F0;
        else if (c >= QChar(0x0660) && c <= QChar(0x0669))
            digit = c.unicode() - 0x0660;
        else if (c == u',' || c == QChar(0x066C))
            continue;
        else
            return std::nullopt;
        anyDigit = true;
        value = value * 10 + digit;
        // Checked after each digit, so the value is at most maxPrice before it is multiplied by
        // ten, and even a very long text cannot overflow it.
        if (value > maxPrice)
            return std::nullopt;
    }
    if (!anyDigit || value < 1)
        return std::nullopt;
    return value;
}

bool isValidPrice(const QString &text)
{
    return text.trimmed().isEmpty() || priceValue(text).has_value();
}

Outcome<QJsonArray> normalise(const QJsonArray &items)
{
    QJsonArray menu;
    QSet<QString> taken;
    for (const QJsonValue &value : items) {
        auto item = normaliseItem(value);
        if (!item)
            return std::unexpected(item.error());
        if (item->contains(u"id")) {
            const QString id = item->value(u"id").toString();
            if (taken.contains(id))
                return refuse(400, Text::duplicateItem(id));
            taken.insert(id);
        }
        menu.append(*item);
    }
    // A second pass, because a fresh id must also avoid the ids of items further down the list,
    // which are all known only now.
    for (qsizetype i = 0; i < menu.size(); ++i) {
        QJsonObject item = menu.at(i).toObject();
        if (item.contains(u"id"))
            continue;
        const QString id = freshId(taken);
        taken.insert(id);
        item.insert(u"id"_s, id);
        menu.replace(i, item);
    }
    return menu;
}

std::optional<qsizetype> indexOf(const QJsonArray &menu, const QString &itemId)
{
    for (qsizetype i = 0; i < menu.size(); ++i) {
        if (menu.at(i).toObject().value(u"id").toString() == itemId)
            return i;
    }
    return std::nullopt;
}

} // namespace DevServer::Menu
