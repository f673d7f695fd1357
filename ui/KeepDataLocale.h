#pragma once
// Constructing a QApplication (any QCoreApplication) on Linux sets the C
// library's whole locale to the user's. The files the programs write and
// read carry numbers with a decimal point and the C locale's month and day
// names, whatever the user's locale: printf, strtod, sscanf and strftime
// must keep working in the C locale. The character set stays the user's
// (Qt converts file names and texts through it), and Qt's widgets format
// through QLocale, which this leaves alone.

namespace Kve
{

/// Puts LC_NUMERIC and LC_TIME back to "C". Call it right after the
/// program's QApplication is constructed, before any other thread starts
/// (setlocale is not thread-safe).
void KeepDataLocale();

} // namespace Kve
