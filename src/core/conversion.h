// Reading a field's text as a number, and writing a number back as text.
//
// Every number the program reads from a field goes through StrToInt, so all four fields accept
// exactly the same spellings: optional leading blanks or tabs, one sign, an optional base prefix
// ("$", "x", "X", "0x", "0X" for hex, "%" for binary, "&" for octal) and digits, nothing after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"

namespace core {

// Raised for a text that is not a valid integer. The message is the whole text in double quotes
// followed by " is an invalid integer", which is what the user reads in the error report.
class ConvertError : public Error {
 public:
  explicit ConvertError(std::string_view text);
};

// Longest text that can be a valid integer; anything longer is refused unread.
inline constexpr std::size_t kMaxIntegerTextLength = 255;

// Parses text by the rules above; throws ConvertError when it is not a valid 32-bit integer.
// Decimal magnitudes must fit a signed 32-bit value; hex, binary and octal magnitudes may use
// all 32 bits, which are then read as a signed value ("$FFFFFFFF" is -1).
std::int32_t StrToInt(std::string_view text);

// Plain decimal, "-" for negatives, no padding or grouping.
std::string IntToStr(std::int32_t value);

}  // namespace core
