// Numbers to and from the short texts kept in the settings store and shown in
// dialogs, with the C run-time's rules but independent of the process locale
// (a toolkit may switch LC_NUMERIC to a locale with a decimal comma; the
// stored texts always use a point).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// atoi: leading white space is skipped, then an optional sign and digits;
// parsing stops at the first character that does not fit; no number gives 0.
// Values beyond the 32-bit range are clamped to it.
std::int32_t ParseIntText(std::string_view text);

// atof: leading white space, optional sign, digits with an optional decimal
// point and an optional exponent; the rest is ignored; no number gives 0.
// A value too large for a double gives infinity, one too small gives 0.
double ParseFloatText(std::string_view text);

// ParseFloatText narrowed to single precision (infinity beyond its range).
float ParseSingleText(std::string_view text);

// "%d".
std::string FormatIntText(std::int32_t value);

// "%.2f": fixed, two decimals (0.333 gives "0.33", 30 gives "30.00").
std::string FormatFixed2Text(double value);

} // namespace velmora
