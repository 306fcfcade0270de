#include "core/conversion.h"

#include <charconv>
#include <optional>
#include <system_error>

namespace core {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Returns the base selected by a prefix at the front of text and removes the prefix.
int TakeBasePrefix(std::string_view& text) {
  for (std::string_view hex : {"0x", "0X", "$", "x", "X"}) {
    if (StartsWith(text, hex)) {
      text.remove_prefix(hex.size());
      return 16;
    }
  }
  if (StartsWith(text, "%")) {
    text.remove_prefix(1);
    return 2;
  }
  if (StartsWith(text, "&")) {
    text.remove_prefix(1);
    return 8;
  }
  return 10;
}

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  if (text.size() > kMaxIntegerTextLength) return std::nullopt;

  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const int base = TakeBasePrefix(text);
  if (text.empty()) return std::nullopt;

  // Decimal is bounded by the signed range; the other bases may fill all 32 bits.
  const std::uint64_t limit =
      base == 10 ? (negative ? 2147483648ULL : 2147483647ULL) : 4294967295ULL;
  // Every character left must be a digit of the base: from_chars takes no sign, blank or
  // prefix into an unsigned number, and stops at the first other character.
  std::uint64_t magnitude = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  if (error != std::errc() || stop != end || magnitude > limit) return std::nullopt;

  // Two's complement on 32 bits: "-$80000000" and "-2147483648" both land on INT32_MIN.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0U - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace

ConvertError::ConvertError(std::string_view text)
    : Error("\"" + std::string(text) + "\" is an invalid integer") {}

std::int32_t StrToInt(std::string_view text) {
  std::optional<std::int32_t> value = TryStrToInt(text);
  if (!value) throw ConvertError(text);
  return *value;
}

std::string IntToStr(std::int32_t value) {
  return std::to_string(value);
}

}  // namespace core
