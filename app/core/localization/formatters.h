#pragma once
// Number formatting for every screen: the decimal separator and the unit words follow the
// table held by L10n (also when called from a screen).

#include <QString>

// Fixed-point with exactly `digits` decimals; the first "." becomes "," where the language
// writes a decimal comma. No digit grouping.
QString fmtNum(double value, int digits = 1);

// "+" for a positive value (decided before rounding), the number and the table's dB unit.
QString fmtDb(double decibels, int digits = 1);

// No decimals for a whole number of kilohertz, else one; then the table's kHz unit.
QString fmtKhz(double kilohertz);

// Rounded to the nearest integer (halves away from zero), then the table's kbps unit.
QString fmtKbps(double kilobitsPerSecond);

// The number of seconds and the table's seconds unit.
QString fmtSeconds(double seconds, int digits = 1);
