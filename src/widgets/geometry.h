#pragma once

namespace widgets {

// Position and size in pixels; a control's position is relative to its parent's client area,
// a form's to the screen (the top-left corner of its client area).
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;

  bool operator==(const Size&) const = default;
};

}  // namespace widgets
