/*
 * Passes QML calls straight to the Fa functions of the same names, keeping no state and leaving
 * arguments and results unchanged.
 */
#include "bridges/fabridge.h"

#include "fa.h"

QString FaBridge::number(qint64 value)
{
    return Fa::number(value);
}

QString FaBridge::money(qint64 toman)
{
    return Fa::money(toman);
}

QString FaBridge::clock(double instant)
{
    return Fa::clock(instant);
}

QString FaBridge::day(const QString &dayText)
{
    return Fa::day(dayText);
}

QString FaBridge::countdown(qint64 seconds)
{
    return Fa::countdown(seconds);
}
