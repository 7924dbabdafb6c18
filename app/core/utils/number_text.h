#pragma once
// Number texts whose exact form reaches stored or hashed data, so they must not depend on the
// locale or on the C library's rounding mode:
// - shortestNumberText: the shortest decimal that reads back as the same double, whole numbers
//   with ".0" ("48000.0", "0.5", "1e-7", "1e+21", "NaN", "Infinity");
// - precisionNumberText: the value rounded to `precision` significant digits, halves away from
//   zero, in fixed notation unless the decimal exponent is below -6 or at least `precision`
//   (then "d.ddd…e+X"); the form scripting engines give for toPrecision;
// - fixedNumberText: exactly `decimals` decimals, halves away from zero ("1.500", "-3.250000").

#include <QString>

namespace torvelina {

QString shortestNumberText(double value);
QString precisionNumberText(double value, int precision);
QString fixedNumberText(double value, int decimals);

}  // namespace torvelina
