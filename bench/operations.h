// The five operations every handler bench times (headless_bench.cpp, peer_calls.cpp,
// win32/handler_bench.cpp, gtk/handler_bench.cpp), with their entries and what each must leave
// in the window. A bench reads its window back into a Shown, in its own toolkit's terms, and
// asks the functions here whether the outcome is right; a wrong one fails its run.
//   value_confirm    Enter in the CV value field: 170, then 85 (every bit changes each time);
//   box_click        a click on bit box 3, which toggles it;
//   address_confirm  Enter in the long-address field: 1234, then 10000;
//   cv17_confirm     Enter in the CV17 field: 200, then 231;
//   cv18_confirm     Enter in the CV18 field: 17, then 250.
// The entries alternate, so that every run changes what the window shows.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

// The window's four fields, as the main window names them (edt_1 to edt_4).
enum class Field { kAddress, kCV17, kCV18, kValue };

// The field of whatever stands for the window: its member edt_1 to edt_4 (the program's own
// Tfrm_Main, or a direct bench's handles of the real window).
template <class Window>
auto FieldOf(const Window& w, Field field) {
  switch (field) {
    case Field::kAddress:
      return w.edt_1;
    case Field::kCV17:
      return w.edt_2;
    case Field::kCV18:
      return w.edt_3;
    case Field::kValue:
      break;
  }
  return w.edt_4;
}

struct Confirm {
  const char* name;
  Field field;
  const char* entries[2];
};

inline constexpr Confirm kValueConfirm{"value_confirm", Field::kValue, {"170", "85"}};
inline constexpr Confirm kAddressConfirm{"address_confirm", Field::kAddress, {"1234", "10000"}};
inline constexpr Confirm kCV17Confirm{"cv17_confirm", Field::kCV17, {"200", "231"}};
inline constexpr Confirm kCV18Confirm{"cv18_confirm", Field::kCV18, {"17", "250"}};

inline constexpr const char* kBoxClick = "box_click";
inline constexpr int kClickedBit = 3;

// What the window shows: the four fields' texts and the boxes' ticks (bit i: box i ticked).
struct Shown {
  std::string address, cv17, cv18, value;
  unsigned bits = 0;

  const std::string& Text(Field field) const {
    switch (field) {
      case Field::kAddress:
        return address;
      case Field::kCV17:
        return cv17;
      case Field::kCV18:
        return cv18;
      case Field::kValue:
        break;
    }
    return value;
  }
};

// A field's number, where its text is one written as the program writes it (decimal digits,
// no sign, no leading zero, no blanks) and within [min, max].
inline std::optional<int> NumberIn(std::string_view text, int min, int max) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, n);
  if (text.empty() || error != std::errc() || rest != end || text[0] == '-' || text[0] == '+' ||
      (text.size() > 1 && text[0] == '0') || n < min || n > max) {
    return std::nullopt;
  }
  return n;
}

// The value field and the boxes agree: the field holds 0-255 and box i is ticked for bit i.
inline bool ValueAgrees(const Shown& shown) {
  const std::optional<int> value = NumberIn(shown.value, 0, 255);
  return value && shown.bits == static_cast<unsigned>(*value);
}

// The address and its CV17/CV18 pair agree, each within its range.
inline bool AddressAgrees(const Shown& shown) {
  const auto address = NumberIn(shown.address, 0, 10239);
  const auto cv17 = NumberIn(shown.cv17, 192, 231);
  const auto cv18 = NumberIn(shown.cv18, 0, 255);
  return address && cv17 && cv18 && *address == (*cv17 - 192) * 256 + *cv18;
}

// What confirming `entry` in the operation's field leaves: the field as typed, and the other
// side of its conversion following it.
inline bool ShowsConfirmed(const Confirm& operation, std::string_view entry, const Shown& shown) {
  if (shown.Text(operation.field) != entry) return false;
  return operation.field == Field::kValue ? ValueAgrees(shown) : AddressAgrees(shown);
}

// What a click on the clicked box leaves: the box ticked as `ticked`, the value following it.
inline bool ShowsClicked(bool ticked, const Shown& shown) {
  return ((shown.bits >> kClickedBit & 1) != 0) == ticked && ValueAgrees(shown);
}

}  // namespace bench
