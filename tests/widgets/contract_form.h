// The small form the contract tests run on: two fields, one inside a panel that comes first
// in the Tab order, and a log of every event.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/description.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/panel.h"

namespace contract {

using widgets::Control;
using widgets::Edit;

class TestForm : public widgets::Form {
 public:
  Edit* outer = nullptr;
  Edit* inner = nullptr;
  widgets::Panel* panel = nullptr;
  std::vector<std::string> log;
  // What the next editing done does besides logging.
  std::function<void()> on_done;

  // Logs the confirmation, then runs on_done at most once: std::exchange clears it before the
  // call, so an action that throws or sets a new on_done does not fire again on the next
  // confirmation.
  void Done(Control* sender) {
    log.push_back("done " + sender->Name());
    if (auto action = std::exchange(on_done, nullptr)) action();
  }
  // Logs the code of each typed character (U'a' as "key 97"), then changes what the field
  // receives: 'x' becomes 0 and 'y' becomes 'z', which the contract tests read back from the
  // field's text.
  void Key(Control*, char32_t& key) {
    log.push_back("key " + std::to_string(static_cast<unsigned>(key)));
    if (key == U'x') key = 0;
    if (key == U'y') key = U'z';
  }
  void Closing(Control*, widgets::CloseAction&) { log.push_back("close"); }

  static const widgets::FormDescription& Description() {
    using widgets::ControlKind;
    // The panel has tab_order 0 and holds inner, also at 0, while outer has 1, so inner is the
    // first Tab stop and outer the second. The tests expect exactly this cycle.
    static constexpr std::array controls = {
        widgets::ControlDescription{.kind = ControlKind::kEdit,
                                    .name = "outer",
                                    .parent = {},
                                    .bounds = {10, 10, 50, 20},
                                    .text = "outer",
                                    .tab_order = 1,
                                    .on_key_press = "Key",
                                    .on_editing_done = "Done"},
        widgets::ControlDescription{.kind = ControlKind::kPanel,
                                    .name = "panel",
                                    .parent = {},
                                    .bounds = {0, 40, 100, 100},
                                    .text = {},
                                    .tab_order = 0},
        widgets::ControlDescription{.kind = ControlKind::kEdit,
                                    .name = "inner",
                                    .parent = "panel",
                                    .bounds = {10, 10, 50, 20},
                                    .text = "inner",
                                    .tab_order = 0,
                                    .on_key_press = "Key",
                                    .on_editing_done = "Done"},
    };
    // The strings "Key", "Done" and "Closing" here and in the controls must match the method names
    // registered in Published().
    static constexpr widgets::FormDescription description = {
        .name = "test",
        .caption = "Test",
        // Clear of the screen's edge, so that a frame drawn around the client area has its
        // caption and close box on the screen.
        .client_bounds = {40, 60, 100, 140},
        .border_style = widgets::BorderStyle::kSizeable,
        .border_icons = {},
        .on_create = {},
        .on_close = "Closing",
        .controls = controls};
    return description;
  }
  static const widgets::ClassInfo<TestForm>& Published() {
    // Built once, on the first call, by the lambda, and shared by every later call. Each Field and
    // Method pairs a name from Description() with the member it stands for.
    static const widgets::ClassInfo<TestForm> info = [] {
      widgets::ClassInfo<TestForm> names;
      names.Field("outer", &TestForm::outer)
          .Field("inner", &TestForm::inner)
          .Field("panel", &TestForm::panel)
          .Method("Done", &TestForm::Done)
          .Method("Key", &TestForm::Key)
          .Method("Closing", &TestForm::Closing);
      return names;
    }();
    return info;
  }
};

}  // namespace contract
