// The web backend: the toolkit in a browser page, as DOM elements, compiled with Emscripten.
//
// Implemented: a fixed-size window drawn in the page, with a title bar holding its icon, its
// caption and a close box; panels with a raised one-pixel bevel; labels, right- or left-aligned
// fields and check boxes at fixed pixel places, in the browser's 8-point interface font;
// tooltips, two-line where the hint holds a line break; message boxes and the error report as
// modal dialogs in the page; the fields ask for a numeric on-screen keyboard. Keyboard
// navigation is the layer's.
//
// The loop is a message pump, as on Windows: page.js records what the browser reports as
// native facts and queues them; Turn takes them one at a time and hands each to the layer.
// Waiting for the next fact is the module's only suspension (Asyncify), so nothing ever calls
// into the module while it waits, and a modal dialog runs the same pump nested until its
// answer comes, as Windows' modal loop does.
#include "widgets/web/web.h"

#include <algorithm>
#include <cstdlib>

#include "widgets/application.h"
#include "widgets/form.h"

namespace widgets {

std::unique_ptr<Backend> CreateNativeBackend() {
  return std::make_unique<web::Backend>();
}

}  // namespace widgets

namespace widgets::web {
namespace {

// The page's side of the loop (page.js).
EM_JS(int, qw_take_fact, (int from_now, int* out), {
  var fact = (from_now ? QW.now : QW.facts).shift();
  if (!fact) return 0;
  HEAP32[out >> 2] = fact.target;
  HEAP32[(out >> 2) + 1] = fact.other;
  HEAP32[(out >> 2) + 2] = fact.code;
  HEAP32[(out >> 2) + 3] = fact.flags;
  return fact.kind;
});
EM_ASYNC_JS(void, qw_wait_for_fact, (), { await QW.waitForFact(); });
EM_JS(void, qw_initialize, (), { QW.initialize(); });
EM_JS(int, qw_page_focused, (), { return QW.pageFocused ? 1 : 0; });
EM_JS(double, qw_fit_factor, (int width, int height), { return QW.fitFactor(width, height); });
EM_JS(char*, qw_executable, (), {
  var path = decodeURIComponent(new URL(wasmBinaryFile, location.href).pathname);
  var size = lengthBytesUTF8(path) + 1;
  var out = _malloc(size);
  stringToUTF8(path, out, size);
  return out;
});
// The process ends here: the page says so, and the module waits for nothing, for ever.
EM_ASYNC_JS(void, qw_end_now, (int status), {
  QW.ended(status);
  await QW.suspend(new Promise(function(){}));
});

EM_JS(void, qw_remove, (int id), {
  var el = QW.el[id];
  QW.el[id] = null;
  if (el) el.remove();
});
EM_JS(void, qw_place, (int id, int left, int top, int width, int height), {
  var el = QW.el[id];
  var s = el.style;
  s.left = left + "px";
  s.top = top + "px";
  s.width = width + "px";
  s.height = height + "px";
  if (QW.fitsText(el)) QW.fitText(el, width);
});
// A label's or a box's caption, drawn within its width (QW.fitText).
EM_JS(void, qw_set_text, (int id, const char* text, int length), {
  var el = QW.el[id];
  QW.caption(el).textContent = QW.str(text, length);
  if (QW.fitsText(el)) QW.fitText(el, parseFloat(el.style.width));
});
EM_JS(void, qw_set_hint, (int id, const char* hint, int length), {
  var el = QW.el[id];
  var text = QW.lines(QW.str(hint, length));
  if (text) {
    el.dataset.hint = text;
    QW.focusable(el).setAttribute("aria-description", text);
  } else {
    delete el.dataset.hint;
    QW.focusable(el).removeAttribute("aria-description");
  }
});
EM_JS(void, qw_focus, (int id), { QW.focusControl(QW.el[id]); });
EM_JS(void, qw_label, (int id, int label), {
  var target = QW.focusable(QW.el[id]);
  var el = QW.el[label];
  el.id = el.id || "qw-" + label;
  target.setAttribute("aria-labelledby", el.id);
});

}  // namespace

void RemoveElement(Backend& backend, int id) {
  // No more reports: the control is going, and the browser moves the focus off an element it
  // removes.
  backend.Unregister(id);
  qw_remove(id);
}

void PlaceElement(int id, int left, int top, int width, int height) {
  qw_place(id, left, top, width, height);
}

void SetElementText(int id, const std::string& text) {
  qw_set_text(id, text.data(), static_cast<int>(text.size()));
}

void SetElementHint(int id, const std::string& hint) {
  qw_set_hint(id, hint.data(), static_cast<int>(hint.size()));
}

void FocusElement(Backend& backend, int id) {
  qw_focus(id);
  backend.HandleNow();
}

void LabelElement(int id, int label) {
  qw_label(id, label);
}

Backend::Backend() = default;

Backend::~Backend() = default;

void Backend::Initialize() {
  // What the page reported before the program began is not the program's.
  qw_initialize();
  page_focused_ = qw_page_focused() != 0;
}

std::string Backend::ExecutablePath() const {
  char* path = qw_executable();
  std::string out(path);
  std::free(path);
  return out;
}

int Backend::Register(Control& control) {
  // Numbers are never used twice in one page, whichever backend took them: a fact still queued
  // for a control of an earlier application can never name one of a later one.
  static int next_id = 1;
  const int id = next_id++;
  controls_[id] = &control;
  return id;
}

void Backend::Unregister(int id) {
  auto it = controls_.find(id);
  if (it == controls_.end()) return;
  if (focused_ == it->second) focused_ = nullptr;
  controls_.erase(it);
}

Control* Backend::ControlOf(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

Form* Backend::MainForm() {
  const Application* app = Application::Instance();
  return app ? app->MainForm() : nullptr;
}

void Backend::FitToViewport() {
  Application* app = Application::Instance();
  const Form* main_form = MainForm();
  if (!main_form) return;
  const Rect bounds = main_form->Bounds();
  app->NativeScaleChanged(qw_fit_factor(bounds.width, bounds.height));
}

void Backend::RunLoop() {
  while (!quit_) Turn();
}

void Backend::Turn() {
  if (!RunDue()) qw_wait_for_fact();
}

bool Backend::RunDue() {
  HandleNow();
  // Posted work runs after the native event being handled and before any further input; the
  // layer holds what waits for a focus change to end (the browser reports a click's focus
  // change as two facts).
  if (wake_pending_) {
    wake_pending_ = false;
    if (Application* app = Application::Instance()) app->RunPosted();
    return true;
  }
  Fact fact;
  const int kind = qw_take_fact(0, &fact.target);
  if (kind == 0) return false;
  fact.kind = static_cast<FactKind>(kind);
  Handle(fact);
  return true;
}

void Backend::HandleNow() {
  Fact fact;
  while (const int kind = qw_take_fact(1, &fact.target)) {
    fact.kind = static_cast<FactKind>(kind);
    Handle(fact);
  }
}

void Backend::Handle(const Fact& fact) {
  Control* target = ControlOf(fact.target);
  switch (fact.kind) {
    case FactKind::kFocusIn:
      if (!target) return;
      focused_ = target;
      target->NativeFocusIn();
      return;
    case FactKind::kFocusOut:
      if (!target) return;
      if (focused_ == target) focused_ = nullptr;
      target->NativeFocusOut(ControlOf(fact.other));
      return;
    case FactKind::kActivate:
    case FactKind::kDeactivate:
      page_focused_ = fact.kind == FactKind::kActivate;
      // While a dialog shows, it is the active window; the window is activated again when the
      // dialog closes, if the page still has the focus then.
      if (Form* main_form = MainForm(); main_form && !Modal()) {
        main_form->NativeActivate(page_focused_);
      }
      return;
    case FactKind::kViewport:
      FitToViewport();
      return;
    case FactKind::kDialogAnswer: {
      auto dialog = std::find_if(dialogs_.begin(), dialogs_.end(),
                                 [&](const Dialog& d) { return d.id == fact.target; });
      if (dialog != dialogs_.end()) dialog->answer = static_cast<DialogAnswer>(fact.code);
      return;
    }
    default:
      break;
  }
  // Input meant for the window: while a dialog shows, the dialog has taken the keyboard and
  // the mouse, and what was on its way to the window goes nowhere (on Windows a modal box
  // takes the focus and the mouse capture, and a click's release never reaches the box it
  // began on; the layer completes such a click).
  if (Modal()) return;
  switch (fact.kind) {
    case FactKind::kKeyDown:
      // The key goes to the control that has the focus when the fact is taken; what the layer
      // leaves of it is that control's (a field types the characters of the keys page.js
      // cancelled, and applies an editing key that waited its turn).
      if (Control* control = focused_; control &&
                                       !control->NativeKeyDown(fact.code, ShiftOf(fact.flags)) &&
                                       focused_ == control) {
        LeaveToPeer(control, fact);
      }
      return;
    case FactKind::kKeyUp:
      // The release goes wherever the focus is by now.
      if (focused_) focused_->NativeKeyUp(fact.code, ShiftOf(fact.flags));
      return;
    case FactKind::kChar:
      LeaveToPeer(focused_, fact);
      return;
    case FactKind::kComposed:
    case FactKind::kBoxMouseDown:
    case FactKind::kBoxClick:
      LeaveToPeer(target, fact);
      return;
    case FactKind::kClose:
      if (auto* form = dynamic_cast<Form*>(target)) form->NativeCloseRequest();
      return;
    default:
      return;
  }
}

void Backend::LeaveToPeer(Control* control, const Fact& fact) {
  if (control && control->Peer()) dynamic_cast<NativeElement&>(*control->Peer()).ActOnFact(fact);
}

void Backend::ExitProcessNow(int status) {
  qw_end_now(status);
}

}  // namespace widgets::web
