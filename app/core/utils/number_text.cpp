#include "app/core/utils/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace torvelina {

namespace {

QString nonFiniteText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
}

// Significant digits and the decimal exponent of the first one, from to_chars' scientific form.
struct Digits {
    std::string digits;
    int exponent = 0;
};

Digits splitScientific(const char* begin, const char* end) {
    Digits d;
    const char* p = begin;
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    if (p != end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, d.exponent);
    return d;
}

QString exponentText(int exponent) {
    return QStringLiteral("e") + (exponent < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::number(std::abs(exponent));
}

// Adds one unit in the last place of a digit string; true when it grew a digit in front.
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

}  // namespace

QString shortestNumberText(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    if (value == 0.0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(value);
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific);
    Digits d = splitScientific(buffer.data(), written.ptr);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    const int k = static_cast<int>(d.digits.size());
    const int n = d.exponent + 1;  // the decimal point sits after n digits
    const QString digits = QString::fromLatin1(d.digits.data(), k);
    QString text;
    if (k <= n && n <= 21) {
        text = digits + QString(n - k, QLatin1Char('0')) + QStringLiteral(".0");
    } else if (0 < n && n <= 21) {
        text = digits.left(n) + QLatin1Char('.') + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        text = QStringLiteral("0.") + QString(-n, QLatin1Char('0')) + digits;
    } else {
        text = digits.left(1) + (k > 1 ? QLatin1Char('.') + digits.mid(1) : QString()) + exponentText(n - 1);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString precisionNumberText(double value, int precision) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    const int p = std::max(1, precision);
    if (value == 0.0) {  // negative zero too: it is not below zero
        const QString zeros(p - 1, QLatin1Char('0'));
        return p == 1 ? QStringLiteral("0") : QStringLiteral("0.") + zeros;
    }
    // The exact decimal expansion of a double has at most 767 significant digits; with all of
    // them the rounding below sees the true value, so halves round away from zero as required.
    std::array<char, 800> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::scientific, 770);
    const Digits exact = splitScientific(buffer.data(), written.ptr);
    const auto kept = static_cast<std::size_t>(p);
    std::string digits = exact.digits.substr(0, kept);
    int e = exact.exponent;
    if (exact.digits.size() > kept && exact.digits[kept] >= '5' && incrementDigits(digits)) {
        digits.pop_back();
        ++e;
    }
    const QString m = QString::fromLatin1(digits.data(), p);
    QString text;
    if (e < -6 || e >= p) {
        text = m.left(1) + (p > 1 ? QLatin1Char('.') + m.mid(1) : QString()) + exponentText(e);
    } else if (e == p - 1) {
        text = m;
    } else if (e >= 0) {
        text = m.left(e + 1) + QLatin1Char('.') + m.mid(e + 1);
    } else {
        text = QStringLiteral("0.") + QString(-(e + 1), QLatin1Char('0')) + m;
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString fixedNumberText(double value, int decimals) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    const int d = std::max(0, decimals);
    // Every double's fractional expansion ends within 1074 decimals: printed with them all, the
    // digits are exact and the rounding below sees the true value.
    std::string buffer(1500, '\0');
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::fixed, 1074);
    std::string text(buffer.data(), written.ptr);
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(d));
    const bool roundUp = text[point + 1 + static_cast<std::size_t>(d)] >= '5';
    if (roundUp) incrementDigits(digits);
    const std::size_t whole = digits.size() - static_cast<std::size_t>(d);
    QString result = QString::fromLatin1(digits.data(), static_cast<qsizetype>(whole));
    if (d > 0) result += QLatin1Char('.') + QString::fromLatin1(digits.data() + whole, d);
    return value < 0 ? QLatin1Char('-') + result : result;
}

}  // namespace torvelina
