#pragma once

// The sales report as a CSV file for spreadsheet programs: UTF-8 with a
// byte-order mark, CRLF line ends, quoting as RFC 4180 describes. Two
// sections, each under its own header row and parted by an empty line: the
// days, then the orders of the range. Numbers are written in Latin digits
// without grouping so that they stay numbers in a spreadsheet; dates are the
// Persian calendar's and Iran time's.

#include "records.h"

#include <QByteArray>
#include <QString>

namespace SalesCsv {

// The whole file. Pure, so it may run on any thread.
QByteArray bytes(const Sales &sales);

// A file name for the report of a place, such as
// "sales-cafe-baran-1405-09-01-1405-09-25.csv": the place's id in lowercase
// Latin letters, digits and hyphens, then the range's Persian days in Latin
// digits (one day when the range is one day).
QString fileName(const QString &placeID, const Sales &sales);

} // namespace SalesCsv
