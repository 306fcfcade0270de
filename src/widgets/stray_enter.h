// The stray release of Enter after the error report.
//
// The error report closes on the press of Enter, and the release then reaches the focused
// field. Were that the field whose confirmation raised the report, still holding the same
// text, confirming it again would raise the same report, and Enter could never get past it.
// So that one release is not a confirmation; every other release of Enter is.
#pragma once

#include <optional>
#include <string>

namespace widgets {

class Control;

class StrayEnterRule {
 public:
  // A field's confirmation failed and the error is on its way to the report; text is what the
  // field holds now.
  void ConfirmationFailed(Control* field, std::string text);

  // The confirmation that raised the report about to show, if one did (taken, so that a
  // report shown from inside this one starts afresh).
  struct Raised {
    Control* field = nullptr;
    std::string text;
  };
  std::optional<Raised> ReportShowing();
  // The user answered the report with OK, and the program goes on: the release of that
  // Enter, should it reach the field that raised it, is stray.
  void ReportAnsweredOk(std::optional<Raised> raised);

  // Whether this release of Enter on field is the stray one; forgets it either way.
  bool TakeRelease(Control* field, const std::string& text);
  // A key went down on one of our controls: the Enter that dismissed the report went elsewhere.
  void KeyWentDown();
  // The control is going.
  void Forget(Control* control);

 private:
  std::optional<Raised> failed_;
  std::optional<Raised> stray_;
};

}  // namespace widgets
