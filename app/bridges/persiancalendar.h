#pragma once

// One month of the Persian calendar in Iran time, for the date picker: the
// month's name, the weekday names from Saturday, the grid of days in Persian
// digits, today and the chosen day, and a keyboard cursor that walks days and
// months. A day stands for the instant at 12:00 Iran time on it, so that
// turning the instant back into a day can never cross midnight.

#include <QCalendar>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>

// A weekday's names: its one letter and its full name.
class WeekdayName {
    Q_GADGET
    Q_PROPERTY(QString initial MEMBER initial CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)

public:
    QString initial;
    QString name;
};

// One cell of the month's grid: the day of the month (0 for the cells before
// the first day and after the last), its number in Persian digits, and its
// full name with weekday, month and year.
class CalendarCell {
    Q_GADGET
    Q_PROPERTY(int day MEMBER day CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)

public:
    int day = 0;
    QString text;
    QString name;
};

class PersianMonth : public QObject {
    Q_OBJECT

    // The month shown, which is always the cursor's. Setting either keeps the
    // cursor's day where the new month has it, else its last day; months
    // outside 1 to 12 carry into the year.
    Q_PROPERTY(int year READ year WRITE setYear NOTIFY monthChanged)
    Q_PROPERTY(int month READ month WRITE setMonth NOTIFY monthChanged)
    Q_PROPERTY(QString monthName READ monthName NOTIFY monthChanged)
    // Month name and year, as "فروردین ۱۴۰۳", of the month shown and of the
    // months either side of it.
    Q_PROPERTY(QString title READ title NOTIFY monthChanged)
    Q_PROPERTY(QString previousTitle READ previousTitle NOTIFY monthChanged)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY monthChanged)
    // Seven WeekdayName from Saturday.
    Q_PROPERTY(QVariantList weekdays READ weekdays CONSTANT)
    // Six weeks from Saturday: 42 CalendarCell.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY monthChanged)

    // The day of the month shown under the keyboard cursor.
    Q_PROPERTY(int cursorDay READ cursorDay NOTIFY marksChanged)
    // The instant chosen; chosenDay is its day in the month shown, 0 when it
    // falls in another month.
    Q_PROPERTY(QDateTime chosen READ chosen WRITE setChosen NOTIFY chosenChanged)
    Q_PROPERTY(int chosenDay READ chosenDay NOTIFY marksChanged)
    // The present, to mark today; the current time until it is set.
    Q_PROPERTY(QDateTime today READ today WRITE setToday NOTIFY todayChanged)
    Q_PROPERTY(int todayDay READ todayDay NOTIFY marksChanged)

public:
    explicit PersianMonth(QObject *parent = nullptr);

    int year() const;
    void setYear(int year);
    int month() const;
    void setMonth(int month);
    QString monthName() const;
    QString title() const;
    QString previousTitle() const;
    QString nextTitle() const;
    static QVariantList weekdays();
    QVariantList cells() const { return m_cells; }

    int cursorDay() const;
    QDateTime chosen() const { return m_chosen; }
    void setChosen(const QDateTime &instant);
    int chosenDay() const;
    QDateTime today() const;
    void setToday(const QDateTime &instant);
    int todayDay() const;

    // Puts the cursor on the day of the instant in Iran time, or on today for
    // an invalid instant.
    Q_INVOKABLE void show(const QDateTime &instant);
    // Moves the cursor by days, or by months keeping the day where it can.
    Q_INVOKABLE void moveDays(int days);
    Q_INVOKABLE void moveMonths(int months);
    // The instant at 12:00 Iran time of a day of the month shown; invalid for
    // a day the month does not have.
    Q_INVOKABLE QDateTime noon(int day) const;
    // The day of the instant in Iran time as a sales report names it:
    // weekday, day and month name ("چهارشنبه ۱ فروردین"); empty when invalid.
    Q_INVOKABLE static QString dayText(const QDateTime &instant);

Q_SIGNALS:
    void monthChanged();
    void marksChanged();
    void chosenChanged();
    void todayChanged();

private:
    // The Gregorian date of the instant's day in Iran time.
    static QDate iranDay(const QDateTime &instant);
    // The day of `date` when it lies in the month shown, else 0.
    int dayInMonth(QDate date) const;
    QString titleOf(int months) const;
    QVariantList buildCells() const;
    void moveCursor(QDate to);

    QCalendar m_calendar{QCalendar::System::Jalali};
    QDate m_cursor;
    QVariantList m_cells;
    QDateTime m_chosen;
    QDateTime m_today;
};
