#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The exam date as the question bank keeps it: a text of four-digit year,
// two-digit month and two-digit day, joined by the date separator of the
// system the program ran on ("2026/10/17", "2026.10.17", "2026-10-17").
namespace ExamDate {

// The separator between the fields of a short date in the locale; "/" when the
// locale writes its short dates without one (names of months, spaces).
QString DateSeparator(const QLocale &locale = QLocale::system());

// The date in the bank's form with the locale's separator.
QString Format(const QDate &date, const QLocale &locale = QLocale::system());

// Reads a date written by Format on any locale: year, month and day in that
// order, joined twice by the same separator of one or two characters, optionally
// followed by a time of day "h:mm" or "h:mm:ss". Anything else, or a date that
// does not exist, gives no value.
std::optional<QDateTime> Parse(const QString &text);

// Whole days from now's date to the exam's date; 0 once now is later than the
// exam (so 0 on the exam day itself, 1 on the day before).
int DaysLeft(const QDateTime &exam, const QDateTime &now);

} // namespace ExamDate
