/*
 * Checks the mapping between a long address and its CV17/CV18 pair in both directions. It covers
 * every address from 0 to 10239 and every pair with CV17 192..231 and CV18 0..255. It also pins
 * how out-of-range inputs wrap on 32 bits.
 */
#include "core/address.h"

#include <gtest/gtest.h>

namespace {

TEST(Address, EveryLongAddressGoesToItsCVsAndBack) {
  for (std::int32_t address = 0; address <= 10239; ++address) {
    const std::int32_t cv17 = core::CV17Of(address);
    const std::int32_t cv18 = core::CV18Of(address);
    ASSERT_GE(cv17, 192) << address;
    ASSERT_LE(cv17, 231) << address;
    ASSERT_GE(cv18, 0) << address;
    ASSERT_LE(cv18, 255) << address;
    // For example 1000 gives CV17 195 and CV18 232, and (195 - 192) x 256 + 232 is 1000.
    ASSERT_EQ(core::LongAddressOf(cv17, cv18), address);
  }
}

TEST(Address, EveryPairOfCVsInRangeIsALongAddress) {
  // 40 CV17 values times 256 CV18 values is 10240 pairs, as many as there are addresses, so each
  // pair maps to exactly one address.
  for (std::int32_t cv17 = 192; cv17 <= 231; ++cv17) {
    for (std::int32_t cv18 = 0; cv18 <= 255; ++cv18) {
      const std::int32_t address = core::LongAddressOf(cv17, cv18);
      ASSERT_GE(address, 0);
      ASSERT_LE(address, 10239);
      ASSERT_EQ(core::CV17Of(address), cv17);
      ASSERT_EQ(core::CV18Of(address), cv18);
    }
  }
}

TEST(Address, ValuesOutsideTheRangesWrapOn32BitsWithoutOverflow) {
  // (2147483647 - 192) x 256 is 0x7FFFFF3F00, whose low 32 bits read as signed are -49408.
  EXPECT_EQ(core::LongAddressOf(2147483647, 0), -49408);
  // (-2147483648 - 192) x 256 keeps 32 low bits of -49152, because -2^31 x 256 is a multiple of
  // 2^32; adding -1 gives -49153.
  EXPECT_EQ(core::LongAddressOf(-2147483647 - 1, -1), -49153);
  EXPECT_EQ(core::CV17Of(-300), 191);  // toward zero: -300 / 256 is -1
  EXPECT_EQ(core::CV18Of(-300), -44);  // the remainder keeps the sign
}

}  // namespace
