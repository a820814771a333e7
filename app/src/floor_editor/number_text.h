#pragma once

// The two ways a stored number is shown, and the number syntax of the
// dimension fields. None of them depends on the user's locale.

#include <QString>
#include <QStringView>

#include <optional>
#include <string>

// The shortest decimal text that reads back to exactly this value: plain
// notation for magnitudes from 1e-6 to below 1e21 (and zero), with ".0"
// appended to integral values (20.0, 12.5, 0.0); otherwise a signed exponent
// (1e-7, 1.5e+21). Not-finite values give NaN, Infinity or -Infinity.
std::string numberTextUtf8(double value);
QString numberText(double value);

// The value rounded to one digit after the decimal point, in plain notation.
// A stored value exactly halfway between two such digits goes away from zero
// (12.25 gives 12.3); the decision is made on the exact binary value, so 0.15,
// stored a little below 0.15, gives 0.1. A result of zero has no sign.
QString oneDecimalText(double value);

// Reads a number in the dimension fields' syntax after trimming white space
// at both ends: an optional sign, then digits with an optional decimal point
// and optional further digits, or a decimal point followed by digits, then
// optionally e or E, an optional sign and digits. No comma, no locale, no
// Infinity or NaN words. A value too large for a double gives an infinity,
// one too small a zero of the same sign. Absent when the text doesn't parse.
std::optional<double> parseNumberText(QStringView text);
