// A second, independent reading of the field conversion rules, for checking core::StrToInt
// against: a table-driven scanner that collects the significant digits and compares them with
// the largest allowed magnitude digit by digit, so no arithmetic can overflow on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace model {

// The value a field's text stands for, or nothing when the text is not a valid integer.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// What the conversion error of an invalid text says.
std::string InvalidIntegerMessage(std::string_view text);

// Runs core::StrToInt and the model on text; returns how they differ (value, valid against
// invalid, exception type or message), or nothing when they agree.
std::optional<std::string> Disagreement(std::string_view text);

// text with every byte outside printable ASCII written as \xNN, for reports.
std::string Escaped(std::string_view text);

}  // namespace model
