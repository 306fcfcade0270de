#include "core/format.h"

#include <cstdlib>

namespace core {

std::string FormatDecimal(DecimalFormat format, std::int32_t value) {
  // The magnitude goes through 64 bits so that INT32_MIN has a positive counterpart.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  if (static_cast<int>(digits.size()) < format.Precision()) {
    digits.insert(0, static_cast<std::size_t>(format.Precision()) - digits.size(), '0');
  }
  if (value < 0) digits.insert(0, 1, '-');
  if (static_cast<int>(digits.size()) < format.Width()) {
    digits.insert(0, static_cast<std::size_t>(format.Width()) - digits.size(), ' ');
  }
  return digits;
}

}  // namespace core
