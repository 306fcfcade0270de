// Arithmetic of a CV value's eight bits.
#pragma once

#include <cstdint>

namespace core {

inline constexpr int kBitCount = 8;

// Weight of bit i of a CV value: 2 to the power i (1 to 128 for bits 0 to 7).
constexpr std::int32_t BitWeight(int bit) {
  return std::int32_t{1} << bit;
}

// True when bit i of value is set; only the bit's own weight is looked at.
constexpr bool IsBitSet(std::int32_t value, int bit) {
  return (value & BitWeight(bit)) == BitWeight(bit);
}

}  // namespace core
