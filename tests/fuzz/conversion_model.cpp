/*
 * Reimplements integer parsing as a separate model and compares it with core::StrToInt for the
 * fuzzer. ParseInteger walks the text through a small state machine of blanks, sign, prefix and
 * digits, keeps only the digits after leading zeros, and checks them digit by digit against the
 * largest magnitude for the base before computing the value in 64 bits and wrapping it to 32.
 * Disagreement runs both on the same text and returns a message when they differ in value, in
 * acceptance, in the refusal text or in the exception type; Escaped keeps that message printable.
 */
#include "conversion_model.h"

#include <array>
#include <cstdio>
#include <exception>
#include <vector>

#include "core/conversion.h"

namespace model {
namespace {

// What the scanner may meet next. kZero is a lone '0' right after the blanks and the sign: it
// is a complete number, or the start of the "0x" prefix.
enum class State { kBlanks, kSigned, kZero, kNeedDigit, kDigits };

constexpr int kNotADigit = -1;

// Byte -> digit value in base 16; every base below takes the digits below its base.
constexpr std::array<int, 256> kDigitOf = [] {
  std::array<int, 256> table{};
  table.fill(kNotADigit);
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = c - '0';
  for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = c - 'A' + 10;
  for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = c - 'a' + 10;
  return table;
}();

// Dropping base 16 values at or above base gives the digits of any smaller base: '8' is 8, which
// base 8 rejects, while kNotADigit, being -1, is always below base and passes through unchanged.
int DigitOf(char c, int base) {
  const int digit = kDigitOf[static_cast<unsigned char>(c)];
  return digit < base ? digit : kNotADigit;
}

// The largest magnitude allowed, spelled as digit values, most significant first.
std::vector<int> LargestMagnitude(int base, bool negative) {
  auto spell = [](const char* digits) {
    std::vector<int> out;
    for (const char* p = digits; *p; ++p) out.push_back(kDigitOf[static_cast<unsigned char>(*p)]);
    return out;
  };
  // Non-decimal bases allow the full 32 bits, later read as signed; decimal allows a negative
  // magnitude one larger than a positive one.
  switch (base) {
    case 16:
      return spell("FFFFFFFF");
    case 8:
      return spell("37777777777");
    case 2:
      return spell("11111111111111111111111111111111");
    default:
      return spell(negative ? "2147483648" : "2147483647");
  }
}

bool FitsIn(const std::vector<int>& digits, const std::vector<int>& largest) {
  // With leading zeros gone, fewer digits always means a smaller number, so a length difference
  // decides alone; equal lengths compare from the most significant digit, and an exact match fits.
  if (digits.size() != largest.size()) return digits.size() < largest.size();
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] != largest[i]) return digits[i] < largest[i];
  }
  return true;
}

// Wraps any value into the signed 32-bit range, as the bits of a 32-bit register would.
std::int32_t Wrap32(std::int64_t v) {
  constexpr std::int64_t kSpan = std::int64_t{1} << 32;
  // % keeps the sign of v, so the value is first moved into 0 to 2^32 - 1 and then the upper half
  // shifted down: 4294967295 becomes -1, and -2147483648 comes back unchanged.
  v %= kSpan;
  if (v < 0) v += kSpan;
  if (v >= kSpan / 2) v -= kSpan;
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  if (text.size() > 255) return std::nullopt;

  State state = State::kBlanks;
  bool negative = false;
  int base = 10;
  std::vector<int> significant;  // digits after the leading zeros

  for (char c : text) {
    switch (state) {
      case State::kBlanks:
        if (c == ' ' || c == '\t') continue;
        // A non-blank falls into the sign test, which admits a sign only straight after the
        // blanks, so "+-1" is refused.
        [[fallthrough]];
      case State::kSigned:
        if (state == State::kBlanks && (c == '+' || c == '-')) {
          negative = c == '-';
          state = State::kSigned;
          continue;
        }
        // $, x and X start hex, % binary and & octal; each then needs a digit, so "$" alone ends
        // in kNeedDigit and is refused.
        if (c == '$' || c == 'x' || c == 'X') {
          base = 16;
          state = State::kNeedDigit;
        } else if (c == '%') {
          base = 2;
          state = State::kNeedDigit;
        } else if (c == '&') {
          base = 8;
          state = State::kNeedDigit;
        } else if (c == '0') {
          // A leading 0 is not stored since it adds no significant digit; "0" alone ends in kZero
          // and parses as 0.
          state = State::kZero;
        } else if (DigitOf(c, 10) != kNotADigit) {
          significant.push_back(DigitOf(c, 10));
          state = State::kDigits;
        } else {
          return std::nullopt;
        }
        continue;
      case State::kZero:
        if (c == 'x' || c == 'X') {
          base = 16;
          state = State::kNeedDigit;
          continue;
        }
        // Anything but x after the lone 0 continues as a digit of the current base, so "012" reads
        // as 12 in base 10.
        state = State::kDigits;
        [[fallthrough]];
      case State::kNeedDigit:
      case State::kDigits: {
        const int digit = DigitOf(c, base);
        if (digit == kNotADigit) return std::nullopt;
        // Zeros before the first nonzero digit are dropped, so "0000" leaves significant empty
        // with magnitude 0.
        if (digit != 0 || !significant.empty()) significant.push_back(digit);
        state = State::kDigits;
        continue;
      }
    }
  }
  if (state != State::kZero && state != State::kDigits) return std::nullopt;
  // The range check works on digit lists, so no accepted text can overflow the 64-bit arithmetic
  // below.
  if (!FitsIn(significant, LargestMagnitude(base, negative))) return std::nullopt;

  std::int64_t magnitude = 0;
  for (int digit : significant) magnitude = magnitude * base + digit;
  // Decimal is read as a signed value; the other bases give 32 bits, read as signed, and the
  // sign then negates those bits.
  const std::int64_t value = base == 10 ? magnitude : Wrap32(magnitude);
  return Wrap32(negative ? -value : value);
}

std::string InvalidIntegerMessage(std::string_view text) {
  std::string message = "\"";
  message.append(text);
  message += "\" is an invalid integer";
  return message;
}

std::optional<std::string> Disagreement(std::string_view text) {
  // A refusal must come as core::ConvertError carrying exactly InvalidIntegerMessage of the same
  // text; any other outcome that differs from the model is described.
  const std::optional<std::int32_t> expected = ParseInteger(text);
  auto shown = [text] {
    return "\"" + Escaped(text) + "\" (" + std::to_string(text.size()) + " bytes)";
  };
  try {
    const std::int32_t actual = core::StrToInt(text);
    if (!expected) return "StrToInt accepts " + shown() + " as " + std::to_string(actual);
    if (actual != *expected) {
      return "StrToInt reads " + shown() + " as " + std::to_string(actual) + ", the model as " +
             std::to_string(*expected);
    }
  } catch (const core::ConvertError& e) {
    if (expected)
      return "StrToInt refuses " + shown() + ", the model reads " + std::to_string(*expected);
    if (e.Message() != InvalidIntegerMessage(text)) {
      return "StrToInt refuses " + shown() + " saying \"" + Escaped(e.Message()) + "\"";
    }
  } catch (const std::exception& e) {
    return "StrToInt throws something other than ConvertError for " + shown() + ": " + e.what();
  }
  return std::nullopt;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Backslash is escaped too, so an escape in the output cannot be mistaken for a literal one: a
    // tab between a and b shows as a\x09b.
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace model
