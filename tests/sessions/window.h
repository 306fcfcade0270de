// The window of the random sessions as their rules speak of it: the four fields, each with the
// range it confirms into, the eight bit boxes, and what they show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sessions {

// The four fields, in this order everywhere, and the range each confirms into.
constexpr int kFields = 4;
constexpr int kAddress = 0, kCV17 = 1, kCV18 = 2, kValue = 3;
constexpr int kBits = 8;
struct Range {
  std::int32_t min, max;
};
constexpr Range kRanges[kFields] = {{0, 10239}, {192, 231}, {0, 255}, {0, 255}};
inline constexpr const char* kFieldNames[kFields] = {"address", "CV17", "CV18", "value"};

// The window's controls by number: the fields 0 to 3, then the bits 0 to 7 as 4 to 11.
constexpr int kControls = kFields + kBits;
constexpr int kNoControl = -1;     // nothing has the focus
constexpr int kOtherControl = -2;  // a control that is none of these
// The field that control is, or -1.
constexpr int FieldOf(int control) {
  return control >= 0 && control < kFields ? control : -1;
}
// The bit whose box control is, or -1.
constexpr int BitOf(int control) {
  return control >= kFields && control < kControls ? control - kFields : -1;
}

// A fixed row of values indexed by field or bit number.
template <class T, std::size_t N>
struct Row {
  std::array<T, N> items{};
  T& operator[](int i) { return items[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return items[static_cast<std::size_t>(i)]; }
  bool operator==(const Row&) const = default;
};

// What the window shows, as far as the rules speak of it.
struct State {
  Row<std::string, kFields> texts;
  Row<bool, kBits> ticks;
  Row<std::string, kBits> captions;
  bool operator==(const State&) const = default;
};

}  // namespace sessions
