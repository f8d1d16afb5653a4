/*
 * Draws names and notes from fixed Persian lists. The generator is the caller's, so one seeded
 * alike and called in the same order gives the same texts again.
 */
#include "people.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace DevServer::People {

namespace {

template <typename List> const QString &pick(const List &list, QRandomGenerator &random)
{
    // The list must not be empty: the index runs from 0 to size - 1.
    return list.at(random.bounded(int(list.size())));
}

} // namespace

QString customer(QRandomGenerator &random)
{
    static const QStringList names = {
        u"سارا احمدی"_s,  u"علی رضایی"_s,  u"نگار محمدی"_s, u"امیر حسینی"_s, u"مینا کریمی"_s,
        u"بهرام نوری"_s,  u"لیلا صادقی"_s, u"کاوه مرادی"_s, u"پریا جعفری"_s, u"حامد عباسی"_s,
        u"شیرین قاسمی"_s, u"رضا یزدانی"_s, u"مهسا کاظمی"_s, u"بابک شریفی"_s, u"نازنین فرهادی"_s,
    };
    return pick(names, random);
}

QString note(QRandomGenerator &random)
{
    static const QStringList notes = {
        u"لطفا کم شکر باشد."_s,
        u"سس جدا بیاید."_s,
        u"رسیدم پیام می‌دهم."_s,
        u"بدون پیاز لطفا."_s,
        u"کارد و چنگال یک‌بار مصرف نمی‌خواهم."_s,
    };
    // One draw in four gives a note, and only then is a second number taken from the generator.
    return random.bounded(4) == 0 ? pick(notes, random) : QString();
}

} // namespace DevServer::People
