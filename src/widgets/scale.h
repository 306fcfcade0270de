// The window's one scale factor. A form's description is in pixels of a 96-DPI screen with an
// 8-point interface font; where the system hands the program larger text or another resolution
// without scaling the window itself (a text scaling factor on Linux, 120 DPI on Windows Vista to
// 8 and under Wine, a viewport smaller than the window in a browser), the whole window grows or
// shrinks by this factor, positions, sizes and font alike, as Windows does for a program that
// declares no DPI awareness. Every backend applies the same rounding, through this class; at a
// factor of 1 nothing moves by a pixel.
#pragma once

#include <algorithm>
#include <cmath>

#include "widgets/geometry.h"

namespace widgets {

class Scale {
 public:
  // The largest factor taken: beyond it a window would not fit any screen, and the pixel
  // arithmetic stays far from overflow.
  static constexpr double kMaxFactor = 16;

  Scale() = default;
  // A factor that is not a positive finite number counts as 1.
  explicit Scale(double factor)
      : factor_(std::isfinite(factor) && factor > 0 ? std::min(factor, kMaxFactor) : 1) {}

  double Factor() const { return factor_; }

  // Description pixels to native pixels, each value rounded to the nearest (halves away from
  // zero, as MulDiv does).
  int Apply(int pixels) const { return static_cast<int>(std::lround(pixels * factor_)); }
  Rect Apply(const Rect& r) const {
    return {Apply(r.left), Apply(r.top), Apply(r.width), Apply(r.height)};
  }
  Size Apply(const Size& s) const { return {Apply(s.width), Apply(s.height)}; }

  // The fewest description pixels that hold `native` native pixels once applied: what a
  // natively measured size (a check box fitting its caption) is in the description's units.
  int Unapply(int native) const {
    if (native <= 0) return native;
    int pixels = static_cast<int>(std::ceil(native / factor_));
    while (pixels > 0 && Apply(pixels - 1) >= native) --pixels;
    while (Apply(pixels) < native) ++pixels;
    return pixels;
  }
  Size Unapply(const Size& s) const { return {Unapply(s.width), Unapply(s.height)}; }

  bool operator==(const Scale&) const = default;

 private:
  double factor_ = 1;
};

}  // namespace widgets
