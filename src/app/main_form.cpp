// The main window's stored description: every control with its bounds, text, tab order, hint
// and the names of the handlers it is bound to. The eight bit boxes are not here; the window's
// code adds them to pnl_0 at creation, after these, so they follow in the Tab order.
#include <array>

#include "app/main.h"

namespace {

using widgets::Alignment;
using widgets::ControlKind;

constexpr const char* kLongAddressHint =
    "For Long Addressing bit 5 [ value = 32]\r\n             of CV29 must be set !";

constexpr widgets::ControlDescription Label(std::string_view name, std::string_view parent,
                                            widgets::Rect bounds, std::string_view caption,
                                            int tab_order) {
  return {.kind = ControlKind::kStaticText,
          .name = name,
          .parent = parent,
          .bounds = bounds,
          .text = caption,
          .tab_order = tab_order};
}

// label: the static text whose caption names the field for screen readers.
constexpr widgets::ControlDescription Field(std::string_view name, std::string_view parent,
                                            widgets::Rect bounds, std::string_view text,
                                            int tab_order, std::string_view hint,
                                            std::string_view on_editing_done,
                                            std::string_view label) {
  return {.kind = ControlKind::kEdit,
          .name = name,
          .parent = parent,
          .bounds = bounds,
          .text = text,
          .tab_order = tab_order,
          .hint = hint,
          .show_hint = true,
          .alignment = Alignment::kRight,
          .numeric = true,
          .on_key_press = "EditValidateNumKeyPress",
          .on_editing_done = on_editing_done,
          .label = label};
}

constexpr widgets::ControlDescription Panel(std::string_view name, widgets::Rect bounds,
                                            int tab_order) {
  return {.kind = ControlKind::kPanel,
          .name = name,
          .parent = {},
          .bounds = bounds,
          .text = {},
          .tab_order = tab_order};
}

// In creation order. The lower panel comes first, and so first in the Tab order.
constexpr std::array kControls = {
    Panel("pnl_1", {0, 360, 296, 178}, 0),
    Label("txt_1", "pnl_1", {24, 48, 136, 16}, "Long Address [0-10239]", 0),
    Label("txt_2", "pnl_1", {24, 87, 136, 16}, "CV17 Value     [192-231]", 1),
    Label("txt_3", "pnl_1", {24, 129, 129, 16}, "CV18 Value        [0-255]", 2),
    Field("edt_1", "pnl_1", {224, 48, 40, 23}, "3", 3, kLongAddressHint, "CalcAddress", "txt_1"),
    Field("edt_2", "pnl_1", {224, 86, 40, 23}, "192", 4, kLongAddressHint, "CalcAddress", "txt_2"),
    Field("edt_3", "pnl_1", {224, 128, 40, 23}, "3", 5, kLongAddressHint, "CalcAddress", "txt_3"),
    Label("txt_5", "pnl_1", {72, 8, 136, 16}, "Long Address Calculator", 6),
    Panel("pnl_0", {0, 0, 296, 360}, 1),
    // Its label comes after it, as in the stored description.
    Field("edt_4", "pnl_0", {224, 304, 40, 23}, "0", 0, "CV Value", "CV_ValueChange", "txt_4"),
    Label("txt_4", "pnl_0", {24, 310, 128, 17}, "CV Value           [0-255]", 1),
    Label("txt_6", "pnl_0", {72, 8, 137, 17}, "CV / Bit Value Calculator", 2),
};

}  // namespace

const widgets::FormDescription& Tfrm_Main::Description() {
  static constexpr widgets::FormDescription kDescription = {
      .name = "frm_Main",
      .caption = "frm_Main",
      .client_bounds = {535, 123, 296, 536},
      .border_style = widgets::BorderStyle::kSingle,
      .border_icons = {.system_menu = true, .minimize = false, .maximize = false},
      .on_create = "FormCreate",
      .on_close = "FormClose",
      .controls = kControls,
  };
  return kDescription;
}
