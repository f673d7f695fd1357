#pragma once
// The rules by which typed texts of the item property grid become item
// values: kept apart from the grid so that each can be checked alone.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

/// Beam and id lists: upper case, "CENTRE" as "CENTER", "NADER" as "NADIR".
std::string NormalizeIdListText(const std::string& text);

/// A stale text with every "#v" as "#V".
std::string NormalizeStaleText(const std::string& text);

/// A typed real number (a point or a comma as the decimal mark); 0 for an
/// empty text, nothing for a text that is not one number.
std::optional<double> ReadFieldNumber(const std::string& text);
/// The same with 0 for a text that is not a number.
double ReadRealNumber(const std::string& text);
/// A typed whole number; 0 when the text is not a number.
std::int32_t ReadWholeNumber(const std::string& text);

/// The number of a stale age text, its unit " [sec]" (as shown) left off.
std::string StaleAgeNumber(const std::string& text);
/// The stale age stored for a typed text: its absolute value.
double StaleAgeOfText(const std::string& text);
/// The stale age as shown: "%.2lf [sec]".
std::string FormatStaleAge(double age);

/// An image size: below -2 becomes 0, above 999 becomes 1000.
std::int32_t ClampImageSize(std::int32_t size);

/// Brightness and contrast from "b[, c]": empty sets both to 50; a missing
/// number keeps the current value; each held within 0 to 100 (above 99 is
/// 100, below 1 is 0).
std::pair<std::int32_t, std::int32_t> ReadBrightnessContrast(const std::string& text, std::int32_t brightness,
                                                            std::int32_t contrast);

/// Row and column from "r[, c]": each 0 when missing or below 1.
std::pair<std::int32_t, std::int32_t> ReadRowColumn(const std::string& text);

/// Operator types whose constant is a whole number (MOD and one more) and
/// whose constant may not be 0 (DIV and MOD).
constexpr int OperatorDiv = 4;
constexpr int OperatorMod = 5;
constexpr int OperatorWhole = 6;

/// The constant stored for a typed operator value: cut to a whole number
/// for types 5 and 6; nothing (refused, the caller beeps) for 0 with
/// types 4 and 5.
std::optional<double> OperatorConstantOfText(int operatorType, const std::string& text);
