#include "core/conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Valid {
  std::string text;
  std::int32_t value;
};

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
        Valid{"%11111111111111111111111111111111", -1}));

class InvalidText : public testing::TestWithParam<std::string> {};

TEST_P(InvalidText, RaisesTheConversionErrorWithTheWholeText) {
  const std::string& text = GetParam();
  try {
    core::StrToInt(text);
    FAIL() << "accepted \"" << text << "\"";
  } catch (const core::ConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "\"" + text + "\" is an invalid integer");
  }
}

INSTANTIATE_TEST_SUITE_P(Conversion, InvalidText,
                         testing::Values("", " ", " \t ", "+", "-", "$", "0x", "%", "&", "-$",
                                         "abc", "12a", "5 ", "1 2", "- 5", "+-5", "--5", "1.5",
                                         "1e3", "$G", "%2", "&8", "00x1", "$-1", "٣", "é",
                                         "2147483648", "-2147483649", "+2147483648", "99999999999",
                                         "$100000000", "%111111111111111111111111111111111",
                                         "&40000000000"));

TEST(Conversion, AnEmbeddedNullIsNotTheEndOfTheText) {
  EXPECT_THROW(core::StrToInt(std::string("1\0", 2)), core::ConvertError);
}

TEST(Conversion, LengthLimitIs255Characters) {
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
  EXPECT_EQ(core::IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(core::IntToStr(2147483647), "2147483647");
}

}  // namespace
