// A decoder's long address and the two CVs that hold it: CV17 is 192 plus the address's high
// part, CV18 its low byte.
#pragma once

#include <cstdint>

namespace core {

inline constexpr std::int32_t kCV17Base = 192;

// Division and remainder as C++ does them: toward zero, remainder with the address's sign.
constexpr std::int32_t CV17Of(std::int32_t address) {
  return address / 256 + kCV17Base;
}
constexpr std::int32_t CV18Of(std::int32_t address) {
  return address % 256;
}

// (CV17 - 192) x 256 + CV18 on 32 bits; values outside their ranges wrap instead of overflowing.
constexpr std::int32_t LongAddressOf(std::int32_t cv17, std::int32_t cv18) {
  const std::int64_t address = (std::int64_t{cv17} - kCV17Base) * 256 + cv18;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(address));
}

}  // namespace core
