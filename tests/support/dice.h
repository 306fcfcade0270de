// Seeded random choices for the tests that make their own cases (the conversion model's random
// texts, the random user sessions): the same seed always gives the same choices, so a failure
// can be replayed from its seed, which may come from the environment.
#pragma once

#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>

namespace support {

class Dice {
 public:
  explicit Dice(std::uint64_t seed) : random_(seed) {}

  // A whole number from 0 to n - 1, each as likely.
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  // True once in one_in throws.
  bool Chance(std::size_t one_in) { return Below(one_in) == 0; }
  // One of the choices, each as likely.
  template <class T>
  T Pick(std::initializer_list<T> choices) {
    return *(choices.begin() + Below(choices.size()));
  }

 private:
  std::mt19937_64 random_;
};

// The number in the environment variable `name` (decimal, or hexadecimal after 0x), or fallback
// when it is unset or empty.
inline std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

enum class DigitCase { kLower, kUpper };

// value written in base (2 to 16), without a prefix.
inline std::string InBase(std::uint64_t value, std::uint64_t base, DigitCase digit_case) {
  std::array<char, 64> digits{};
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, static_cast<int>(base))
          .ptr;
  std::string out(digits.data(), end);
  if (digit_case == DigitCase::kUpper) {
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace support
