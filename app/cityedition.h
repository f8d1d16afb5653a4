#pragma once

// The city edition a build of the panel is made for: its key, its Persian
// name (shown in the window title) and its accent palette. The key comes from
// the build setting TAVRIN_CITY, compiled into the Info resource.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace CityEdition {

// One colour as a light and a dark value.
struct Pair {
    quint32 light; // 0xRRGGBB
    quint32 dark;
    bool operator==(const Pair &) const = default;
};

struct Palette {
    Pair accent;
    Pair onAccent;
    Pair accentText;
    Pair accentSoft;
    bool operator==(const Palette &) const = default;
};

struct City {
    QString key;
    QString name;
    Palette palette;
};

// The built-in table of cities; defaultKey() is one of them.
const QList<City> &cities();
QString defaultKey();

// The key under "TavrinCity" when it is a text, else the default key.
QString keyFromInfo(const QJsonObject &info);
// The Persian name of a key, empty when the table does not know it.
QString nameOf(const QString &key);
// The palette of a key, or the default city's palette.
const Palette &paletteOf(const QString &key);

// This build's city, read once from the Info resource.
QString key();
QString name();
const Palette &palette();

// "پنل کسب‌وکار", then " · " and the city name when there is one.
QString windowTitle();

} // namespace CityEdition
