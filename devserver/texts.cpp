/*
 * Holds the server's Persian wording, one function per text, with no state and no decisions of its
 * own: the caller picks the function and passes the values to fill in. Texts that address the
 * reader use the familiar singular. Member names and accepted keywords stay in Latin letters, as a
 * client must send them. Numbers passed in go through Fa::number, while fixed ones are typed in
 * Persian digits inside the sentence.
 */
#include "texts.h"

#include "fa.h"
#include "menu.h"

using namespace Qt::StringLiterals;

namespace DevServer::Text {

QString notSignedIn()
{
    return u"نشست ورود معتبر نیست یا به پایان رسیده است؛ دوباره وارد شو."_s;
}

// Names the username and the password together, so the answer does not tell whether the account
// exists.
QString badCredentials()
{
    return u"نام کاربری یا رمز عبور درست نیست."_s;
}

// Speaks of "a few minutes" without a figure, so the text stays the same whatever wait applies.
QString tooManyAttempts()
{
    return u"تلاش‌های ناموفق زیاد بود؛ چند دقیقه بعد دوباره امتحان کن."_s;
}

QString foreignOrigin()
{
    return u"این درخواست از نشانی دیگری فرستاده شده و پذیرفته نشد."_s;
}

// The limit of 1 megabyte is typed into the sentence; a change of the real limit needs a change
// here too.
QString tooLarge()
{
    return u"حجم درخواست از ۱ مگابایت بیشتر است."_s;
}

QString headTooLarge()
{
    return u"سرآیند درخواست بیش از اندازه بزرگ است."_s;
}

QString badHttp()
{
    return u"درخواست HTTP درست نیست."_s;
}

QString badJson()
{
    return u"بدنه درخواست یک شیء JSON درست نیست."_s;
}

QString unknownPath()
{
    return u"چنین نشانی روی این سرور نیست."_s;
}

QString wrongMethod()
{
    return u"این نشانی با این روش درخواست کار نمی‌کند."_s;
}

QString internalError()
{
    return u"خطای داخلی سرور؛ دوباره امتحان کن."_s;
}

// The name is put between the quotation marks unchanged, so pass the member's name as it is
// spelled in the JSON. The same goes for the type complaints that follow.
QString missingMember(const QString &name)
{
    return u"«%1» در درخواست نیامده است."_s.arg(name);
}

QString notText(const QString &name)
{
    return u"«%1» باید متن باشد."_s.arg(name);
}

QString notBoolean(const QString &name)
{
    return u"«%1» باید true یا false باشد."_s.arg(name);
}

QString notInteger(const QString &name)
{
    return u"«%1» باید عدد صحیح باشد."_s.arg(name);
}

QString notNumber(const QString &name)
{
    return u"«%1» باید عدد باشد."_s.arg(name);
}

QString notList(const QString &name)
{
    return u"«%1» باید فهرست باشد."_s.arg(name);
}

// Both values go into one arg() call, which fills the markers in a single pass. With chained
// calls, a name that itself contains "%2" would swallow the number.
QString tooLong(const QString &name, int maxCharacters)
{
    return u"«%1» نباید از %2 نویسه بلندتر باشد."_s.arg(name, Fa::number(maxCharacters));
}

QString unknownPlace()
{
    return u"چنین مکانی پیدا نشد."_s;
}

QString noAccess()
{
    return u"به این مکان دسترسی نداری."_s;
}

QString ownerOnly()
{
    return u"فقط مالک این مکان می‌تواند این کار را بکند."_s;
}

QString unknownOrder()
{
    return u"چنین سفارشی پیدا نشد."_s;
}

QString orderChanged()
{
    return u"وضعیت این سفارش در این فاصله عوض شده است."_s;
}

// Both statuses appear exactly as passed, so the caller decides whether the reader sees an
// internal key or a readable label.
QString transitionRefused(const QString &fromStatus, const QString &toStatus)
{
    return u"سفارش از «%1» به «%2» نمی‌رود."_s.arg(fromStatus, toStatus);
}

// One text for both rejecting and cancelling; it asks for a reason written for the customer.
QString reasonNeeded()
{
    return u"برای رد یا لغو سفارش، دلیلش را برای مشتری بنویس."_s;
}

// The accepted words are part of the sentence, so a new scope has to be added here by hand.
// badOpenValue() and badRole() work the same way.
QString unknownScope()
{
    return u"«scope» باید active یا history باشد."_s;
}

QString menuChanged()
{
    return u"منو در این فاصله جای دیگری تغییر کرده است؛ دوباره بارگیری کن."_s;
}

QString placeChanged()
{
    return u"اطلاعات این مکان در این فاصله تغییر کرده است؛ دوباره بارگیری کن."_s;
}

QString unknownItem()
{
    return u"چنین موردی در منو نیست."_s;
}

QString menuItemNotObject()
{
    return u"هر مورد منو باید یک شیء JSON باشد."_s;
}

QString itemNameMissing()
{
    return u"هر مورد منو باید نام داشته باشد."_s;
}

// Quotes the refused price as it was sent and states the range from 1 to Menu::maxPrice, so the
// upper figure follows the constant. As in tooLong(), a single arg() call keeps a "%2" inside the
// price from being replaced.
QString badPrice(const QString &price)
{
    return u"قیمت «%1» یک عدد درست به تومان نیست؛ قیمت باید عددی صحیح از %2 تا %3 تومان باشد."_s
        .arg(price, Fa::number(1), Fa::number(Menu::maxPrice));
}

QString duplicateItem(const QString &id)
{
    return u"شناسه «%1» در منو دو بار آمده است."_s.arg(id);
}

QString badOpenValue()
{
    return u"«value» باید open یا closed یا schedule باشد."_s;
}

// Only the upper bound is a parameter; the lower bound of 1 is typed into the text, as in
// badQuantity(). badReplySeconds() takes both.
QString badMinutes(int max)
{
    return u"«minutes» باید عددی صحیح از ۱ تا %1 باشد."_s.arg(Fa::number(max));
}

QString badReplySeconds(int min, int max)
{
    return u"مهلت پاسخ باید از %1 تا %2 ثانیه باشد."_s.arg(Fa::number(min), Fa::number(max));
}

// Covers two failures, a start day after the end day and a range longer than 366 days. The 366 is
// typed into the text and has to be kept equal to the limit applied.
QString badRange()
{
    return u"بازه معتبر نیست؛ روز آغاز نباید بعد از روز پایان باشد و بازه بیشتر از ۳۶۶ روز نمی‌شود."_s;
}

QString badRole()
{
    return u"نقش باید owner یا staff یا none باشد."_s;
}

QString unknownAccount()
{
    return u"حسابی با این نام کاربری نیست."_s;
}

QString ownAccess()
{
    return u"دسترسی خودت را نمی‌توانی برداری یا کم کنی."_s;
}

QString orderingOff()
{
    return u"سفارش آنلاین این مکان الان خاموش است."_s;
}

QString placeClosed()
{
    return u"این مکان الان بسته است."_s;
}

QString itemUnavailable(const QString &name)
{
    return u"«%1» الان موجود نیست."_s.arg(name);
}

QString itemUnpriced(const QString &name)
{
    return u"«%1» قیمت ندارد و سفارش گرفته نمی‌شود."_s.arg(name);
}

// Takes the id because an item that is not on the menu has no name to show, unlike in
// itemUnavailable() and itemUnpriced().
QString notOnMenu(const QString &id)
{
    return u"موردی با شناسه «%1» در منو نیست."_s.arg(id);
}

QString emptyOrder()
{
    return u"سفارش دست‌کم یک مورد لازم دارد."_s;
}

QString orderLineNotObject()
{
    return u"هر ردیف سفارش باید یک شیء JSON با «id» و «qty» باشد."_s;
}

QString tooManyLines(int max)
{
    return u"یک سفارش بیشتر از %1 ردیف ندارد."_s.arg(Fa::number(max));
}

QString badQuantity(int max)
{
    return u"تعداد هر مورد باید عددی صحیح از ۱ تا %1 باشد."_s.arg(Fa::number(max));
}

QString defaultCustomer()
{
    return u"مشتری"_s;
}

// Three separate lines: cash paid at the till, in-person sales made outside the app, and returns
// and refunds to customers.
QStringList notRecorded()
{
    return {
        u"پرداخت نقدی پای صندوق"_s,
        u"فروش حضوری بیرون از برنامه"_s,
        u"برگشتی و بازپرداخت به مشتری"_s,
    };
}

QString menuTitle(const QString &placeTitle)
{
    return u"منوی %1"_s.arg(placeTitle);
}

QString unavailable()
{
    return u"ناموجود"_s;
}

QString unpriced()
{
    return u"بدون قیمت"_s;
}

QString openNow()
{
    return u"الان باز است"_s;
}

QString closedNow()
{
    return u"الان بسته است"_s;
}

QString emptyMenu()
{
    return u"این منو هنوز خالی است."_s;
}

QString otherCategory()
{
    return u"سایر"_s;
}

QString menuNotFound()
{
    return u"این منو پیدا نشد."_s;
}

} // namespace DevServer::Text
