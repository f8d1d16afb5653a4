/*
 * Holds a fixed table of cities and selects one by the key found in a JSON resource. The lookups
 * that take a key search the table, and those without one pass it the build's key, which is read
 * on first use and then kept.
 */
#include "cityedition.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace CityEdition {

const QList<City> &cities()
{
    static const QList<City> table{
        {u"tehran"_s,
         u"تهران"_s,
         {{0x1B3A9C, 0x9DB2F5}, {0xFCF9F2, 0x1A1612}, {0x1B3A9C, 0x9DB2F5}, {0xE3E7F3, 0x222A47}}},
        {u"isfahan"_s,
         u"اصفهان"_s,
         {{0x0E6E73, 0x7FD3D6}, {0xFCF9F2, 0x1A1612}, {0x0E6E73, 0x7FD3D6}, {0xDDEFEF, 0x1C3637}}},
        {u"shiraz"_s,
         u"شیراز"_s,
         {{0x7A2E5C, 0xE6A3C9}, {0xFCF9F2, 0x1A1612}, {0x7A2E5C, 0xE6A3C9}, {0xF1E2EA, 0x3A2231}}},
    };
    return table;
}

QString defaultKey()
{
    return u"tehran"_s;
}

QString keyFromInfo(const QJsonObject &info)
{
    const QJsonValue value = info.value("TavrinCity"_L1);
    // A text is returned even if the table lacks it. Such a key gets no name, so the window title
    // leaves the city out, and it takes the default palette.
    return value.isString() ? value.toString() : defaultKey();
}

QString nameOf(const QString &key)
{
    for (const City &city : cities()) {
        if (city.key == key)
            return city.name;
    }
    return {};
}

const Palette &paletteOf(const QString &key)
{
    for (const City &city : cities()) {
        if (city.key == key)
            return city.palette;
    }
    // This call ends at once because the default key is in the table; removing that city would
    // make it recurse without end.
    return paletteOf(defaultKey());
}

QString key()
{
    static const QString city = [] {
        QFile file(u":/tavrin/info.json"_s);
        // A resource that cannot be opened, or does not parse, leaves an empty object and so the
        // default key.
        if (!file.open(QIODevice::ReadOnly))
            return keyFromInfo({});
        return keyFromInfo(QJsonDocument::fromJson(file.readAll()).object());
    }();
    return city;
}

QString name()
{
    return nameOf(key());
}

const Palette &palette()
{
    return paletteOf(key());
}

QString windowTitle()
{
    const QString title = u"پنل کسب‌وکار"_s;
    const QString city = name();
    return city.isEmpty() ? title : title + u" · "_s + city;
}

} // namespace CityEdition
