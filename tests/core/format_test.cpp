/*
 * Checks that FormatDecimal renders the four printf-style integer formats used for captions as
 * snprintf would. Width pads with spaces, precision pads with zeros, and longer numbers are never
 * cut.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(Format, PadsAsPrintfDoes) {
  EXPECT_EQ(core::FormatDecimal("%2d", 1), " 1");
  // Precision pads with zeros to two digits, where the plain width pads with a space.
  EXPECT_EQ(core::FormatDecimal("%2.2d", 1), "01");
  EXPECT_EQ(core::FormatDecimal("%3.3d", 5), "005");
  EXPECT_EQ(core::FormatDecimal("%3d", 16), " 16");
  EXPECT_EQ(core::FormatDecimal("%3d", 0), "  0");
  EXPECT_EQ(core::FormatDecimal("%3d", 128), "128");
  // Nothing is cut off.
  EXPECT_EQ(core::FormatDecimal("%2d", 1000), "1000");
  EXPECT_EQ(core::FormatDecimal("%2.2d", 123), "123");
}

TEST(Format, AgreesWithPrintfAcrossTheRange) {
  // Negatives and both 32-bit ends are included. With these formats precision counts digits only,
  // so "%3.3d" gives -1 as "-001".
  const int values[] = {0, 1, -1, 9, 10, 99, 100, -99, 255, 10239, 2147483647, -2147483647 - 1};
  for (int v : values) {
    char expected[32];
    // 32 bytes hold the longest result, "-2147483648", with room to spare.
    std::snprintf(expected, sizeof expected, "%2d", v);
    EXPECT_EQ(core::FormatDecimal("%2d", v), expected);
    std::snprintf(expected, sizeof expected, "%2.2d", v);
    EXPECT_EQ(core::FormatDecimal("%2.2d", v), expected);
    std::snprintf(expected, sizeof expected, "%3.3d", v);
    EXPECT_EQ(core::FormatDecimal("%3.3d", v), expected);
    std::snprintf(expected, sizeof expected, "%3d", v);
    EXPECT_EQ(core::FormatDecimal("%3d", v), expected);
  }
}

}  // namespace
