/*
 * Tests text-to-integer conversion and plain integer-to-text output. Valid texts are checked
 * against their value, and invalid ones against the exact ConvertError message quoting the whole
 * text. Further tests cover embedded NULs, the 255-character limit and IntToStr. Spelled turns
 * each parameter's text into a GoogleTest-safe case name.
 */
#include "core/conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>

namespace {

// A test's name that spells its text: letters and digits as they are, every other character by
// its name (a byte outside ASCII in hexadecimal), "_" between; "empty" for no text. GoogleTest
// takes letters, digits and "_" only.
std::string Spelled(const std::string& text) {
  // These names cover the punctuation used by the cases; any other non-alphanumeric byte is
  // written in hexadecimal.
  static const std::map<char, const char*> names = {
      {' ', "space"},     {'\t', "tab"}, {'$', "dollar"}, {'%', "percent"},
      {'&', "ampersand"}, {'+', "plus"}, {'-', "minus"},  {'.', "dot"}};
  std::string out;
  bool in_word = false;
  for (const char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // An underscore goes between any two pieces except consecutive letters or digits. For example
    // " \t 42" becomes "space_tab_space_42" and "$FF" becomes "dollar_FF".
    if (!out.empty() && !(alnum && in_word)) out += '_';
    in_word = alnum;
    if (alnum) {
      out += c;
    } else if (const auto name = names.find(c); name != names.end()) {
      out += name->second;
    } else {
      char hex[4];
      // "x" plus two hex digits is three characters and the NUL, which fills the four-byte buffer.
      // The cast to unsigned char keeps bytes above 0x7F from printing as negative.
      std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
      out += hex;
    }
  }
  // An empty name would be rejected, so the empty text gets a word of its own.
  return out.empty() ? "empty" : out;
}

struct Valid {
  std::string text;
  std::int32_t value;
};

// As CTest lists the case, in place of the struct's bytes.
void PrintTo(const Valid& valid, std::ostream* out) {
  *out << '"' << valid.text << "\" is " << valid.value;
}

class ValidText : public testing::TestWithParam<Valid> {};

TEST_P(ValidText, Converts) {
  EXPECT_EQ(core::StrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Conversion, ValidText,
    testing::Values(
        // Decimal, signs, leading blanks and tabs, leading zeros.
        Valid{"0", 0}, Valid{"7", 7}, Valid{"007", 7}, Valid{"0128", 128}, Valid{"000", 0},
        Valid{"+5", 5}, Valid{"-5", -5}, Valid{" \t 42", 42}, Valid{"  -0", 0},
        Valid{"2147483647", 2147483647}, Valid{"-2147483648", -2147483647 - 1},
        Valid{"00000000000000000002147483647", 2147483647},
        // Base prefixes.
        Valid{"$FF", 255}, Valid{"$ff", 255}, Valid{"x1F", 31}, Valid{"X1f", 31}, Valid{"0x10", 16},
        Valid{"0X10", 16}, Valid{"%101", 5}, Valid{"&17", 15}, Valid{"-$FF", -255}, Valid{"+%1", 1},
        Valid{"$0000FF", 255},
        // Hex, binary and octal use all 32 bits, read as signed.
        Valid{"$FFFFFFFF", -1}, Valid{"$80000000", -2147483647 - 1}, Valid{"$7FFFFFFF", 2147483647},
        Valid{"-$80000000", -2147483647 - 1}, Valid{"-$FFFFFFFF", 1}, Valid{"&37777777777", -1},
        Valid{"%11111111111111111111111111111111", -1}),
    [](const testing::TestParamInfo<Valid>& param) {
      // Negative values become "minus" and the magnitude, widened to 64 bits so -2147483648 can be
      // negated. For example "-2147483648" yields "minus_2147483648_is_minus2147483648".
      const std::int32_t value = param.param.value;
      return Spelled(param.param.text) + "_is_" + (value < 0 ? "minus" : "") +
             std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
    });

class InvalidText : public testing::TestWithParam<std::string> {};

TEST_P(InvalidText, RaisesTheConversionErrorWithTheWholeText) {
  const std::string& text = GetParam();
  // If StrToInt returns, the test fails. The exception message has no trailing period; the report
  // box adds that.
  try {
    core::StrToInt(text);
    FAIL() << "accepted \"" << text << "\"";
  } catch (const core::ConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "\"" + text + "\" is an invalid integer");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conversion, InvalidText,
    testing::Values("", " ", " \t ", "+", "-", "$", "0x", "%", "&", "-$", "abc", "12a", "5 ", "1 2",
                    "- 5", "+-5", "--5", "1.5", "1e3", "$G", "%2", "&8", "00x1", "$-1", "٣", "é",
                    "2147483648", "-2147483649", "+2147483648", "99999999999", "$100000000",
                    "%111111111111111111111111111111111", "&40000000000"),
    [](const testing::TestParamInfo<std::string>& param) { return Spelled(param.param); });

TEST(Conversion, AnEmbeddedNullIsNotTheEndOfTheText) {
  // The text is two bytes; stopping at the NUL would wrongly accept "1".
  EXPECT_THROW(core::StrToInt(std::string("1\0", 2)), core::ConvertError);
}

TEST(Conversion, LengthLimitIs255Characters) {
  // 254 zeros and a 9 make 255 characters and convert to 9. One more leading zero makes 256 and is
  // rejected although the value is the same. Leading blanks count toward the limit too.
  const std::string at_limit = std::string(254, '0') + "9";
  EXPECT_EQ(at_limit.size(), 255u);
  EXPECT_EQ(core::StrToInt(at_limit), 9);
  EXPECT_THROW(core::StrToInt("0" + at_limit), core::ConvertError);
  EXPECT_THROW(core::StrToInt(std::string(300, ' ') + "1"), core::ConvertError);
}

TEST(Conversion, IntegerToTextIsPlainDecimal) {
  EXPECT_EQ(core::IntToStr(0), "0");
  EXPECT_EQ(core::IntToStr(255), "255");
  EXPECT_EQ(core::IntToStr(-17), "-17");
  // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
  EXPECT_EQ(core::IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(core::IntToStr(2147483647), "2147483647");
}

}  // namespace
