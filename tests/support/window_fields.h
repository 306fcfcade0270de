// The window's four fields in its Tab order, the order in which every C++ test numbers them:
// the long address (edt_1), CV17 (edt_2), CV18 (edt_3), then the CV value (edt_4). Taken from
// whatever stands for the window: the program's own Tfrm_Main, or the end-to-end driver's view
// of the real one.
#pragma once

#include <array>

namespace support {

inline constexpr int kFieldCount = 4;
inline constexpr std::array<const char*, kFieldCount> kFieldIds = {"edt_1", "edt_2", "edt_3",
                                                                   "edt_4"};

template <class Window>
auto FieldsInTabOrder(const Window& w) {
  return std::array{w.edt_1, w.edt_2, w.edt_3, w.edt_4};
}

}  // namespace support
