/*
 * Builds a form's controls from a description and keeps the form's focus rules. Load sets the
 * form's own properties and creates its peer. It then makes each described control, hands it to
 * the form, places it under its named parent and binds it through the resolver. A second pass
 * attaches labels, and on_create is raised last. The Tab cycle is rebuilt from the control tree on
 * each call; SelectNext and NativeActivate move the focus through it, while FocusEntered and
 * ForgetControl keep active_control_, the control NativeActivate returns to.
 */
#include "widgets/form.h"

#include <algorithm>

#include "widgets/application.h"
#include "widgets/edit.h"
#include "widgets/panel.h"
#include "widgets/static_text.h"

namespace widgets {
namespace {

// Depth-first, each child before its own children; the first match wins, the root itself is never
// compared, and null means no control of that name exists yet.
Control* FindByName(Control& root, std::string_view name) {
  for (Control* child : root.Children()) {
    if (child->Name() == name) return child;
    if (Control* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

// Event handlers are bound only when the description names one; an empty name leaves the handler
// empty, so the control raises nothing.
std::unique_ptr<Control> MakeControl(const ControlDescription& d, NameResolver& names) {
  switch (d.kind) {
    case ControlKind::kPanel: {
      auto panel = std::make_unique<Panel>();
      panel->SetCaption(std::string(d.text));
      return panel;
    }
    case ControlKind::kStaticText: {
      auto text = std::make_unique<StaticText>();
      text->SetCaption(std::string(d.text));
      return text;
    }
    case ControlKind::kEdit: {
      auto edit = std::make_unique<Edit>();
      edit->SetAlignment(d.alignment);
      edit->SetNumeric(d.numeric);
      edit->SetText(std::string(d.text));
      if (!d.on_key_press.empty()) edit->on_key_press = names.KeyPress(d.on_key_press);
      if (!d.on_editing_done.empty()) edit->on_editing_done = names.Notify(d.on_editing_done);
      return edit;
    }
  }
  // Reached only for a kind outside the cases above, since each case returns.
  throw DescriptionError("unknown control kind for " + std::string(d.name));
}

// A container is never a stop itself: its stops are spliced in at its own place in the order.
// stable_sort keeps children of equal tab order in Children() order. Example: A (order 1) beside a
// panel P (order 0) holding B and C gives B, C, A.
void CollectTabStops(Control& container, std::vector<Control*>& out) {
  std::vector<Control*> children = container.Children();
  std::stable_sort(children.begin(), children.end(),
                   [](Control* a, Control* b) { return a->TabOrder() < b->TabOrder(); });
  for (Control* child : children) {
    if (child->IsContainer()) {
      CollectTabStops(*child, out);
    } else if (child->TabStop()) {
      out.push_back(child);
    }
  }
}

}  // namespace

Form::Form() = default;

Form::~Form() {
  DestroyOwnedControls();
}

std::unique_ptr<ControlPeer> Form::CreatePeer(Backend& backend, ControlPeer*) {
  std::unique_ptr<FormPeer> peer = backend.CreateFormPeer(*this);
  peer->SetScale(Application::Instance()->GetScale());
  return peer;
}

void Form::Rescale() {
  if (auto* peer = static_cast<FormPeer*>(Peer()))
    peer->SetScale(Application::Instance()->GetScale());
  Control::Rescale();
}

void Form::Load(const FormDescription& description, NameResolver& names) {
  SetName(std::string(description.name));
  SetCaption(std::string(description.caption));
  SetBounds(description.client_bounds);
  SetBorderStyle(description.border_style);
  SetBorderIcons(description.border_icons);
  if (!description.on_create.empty()) on_create = names.Notify(description.on_create);
  if (!description.on_close.empty()) on_close = names.Close(description.on_close);
  EnsurePeer();

  for (const ControlDescription& d : description.controls) {
    // The parent is looked up among controls made so far, so a description must list a parent
    // before its children, or loading throws.
    Control* parent = d.parent.empty() ? this : FindByName(*this, d.parent);
    if (!parent) throw DescriptionError("no parent " + std::string(d.parent));
    Control* control = Own(MakeControl(d, names));
    control->SetName(std::string(d.name));
    control->SetBounds(d.bounds);
    control->SetTabOrder(d.tab_order);
    control->SetHint(std::string(d.hint));
    control->SetShowHint(d.show_hint);
    control->SetParent(parent);
    names.BindField(d.name, *control);
  }

  // Once every control stands: a label may come after the control it names.
  for (const ControlDescription& d : description.controls) {
    if (d.label.empty()) continue;
    Control* control = FindByName(*this, d.name);
    auto* label = dynamic_cast<StaticText*>(FindByName(*this, d.label));
    if (!label || label->Parent() != control->Parent()) {
      throw DescriptionError("the label of " + std::string(d.name) +
                             " is no static text beside it");
    }
    control->SetLabel(*label);
  }

  // Raised only after every control is bound and labelled, so the handler finds the whole form.
  if (on_create) on_create(this);
}

void Form::Show() {
  EnsurePeer();
  static_cast<FormPeer*>(Peer())->Show();
}

std::vector<Control*> Form::TabCycle() {
  std::vector<Control*> cycle;
  CollectTabStops(*this, cycle);
  return cycle;
}

void Form::SelectNext(Control* from, bool forward) {
  std::vector<Control*> cycle = TabCycle();
  if (cycle.empty()) return;
  const auto n = static_cast<std::ptrdiff_t>(cycle.size());
  // Example with 4 stops: from outside the cycle gives index 4; forward sets 3 and next is (3+1)%4
  // = 0, the first stop; backward sets 0 and next is (0+3)%4 = 3, the last. Adding n-1 instead of
  // subtracting 1 keeps the operand non-negative.
  std::ptrdiff_t index = std::find(cycle.begin(), cycle.end(), from) - cycle.begin();
  if (index == n) index = forward ? n - 1 : 0;  // not a stop: start from the ends
  const std::ptrdiff_t next = (index + (forward ? 1 : n - 1)) % n;
  FocusControl(cycle[static_cast<std::size_t>(next)]);
}

void Form::FocusControl(Control* control) {
  control->SetFocus();
  // Arriving by keyboard selects a field's whole text, ready to be typed over.
  if (auto* edit = dynamic_cast<Edit*>(control)) edit->SelectAll();
}

void Form::NativeActivate(bool active) {
  Application::Instance()->Dispatch([&] {
    // Window systems may say it twice (GTK's focus events, a click into an active window);
    // only a change counts.
    if (active == active_) return;
    active_ = active;
    if (!active_) return;
    // As dialogs do: the focus returns to where it was when the window was left (a message box
    // closing, the user coming back from another program); the first time, to the first stop.
    if (active_control_) {
      // Not through FocusControl: returning to a field does not select its text again.
      active_control_->SetFocus();
    } else if (std::vector<Control*> cycle = TabCycle(); !cycle.empty()) {
      FocusControl(cycle.front());
    }
  });
}

void Form::NativeCloseRequest() {
  Application* app = Application::Instance();
  app->Dispatch([&] {
    // Without a handler, or one leaving kHide, the close goes ahead; only the main form's close
    // ends the application here.
    CloseAction action = CloseAction::kHide;
    if (on_close) on_close(this, action);
    if (action != CloseAction::kNone && app->MainForm() == this) app->Terminate();
  });
}

void Form::FocusEntered(Control* control) {
  active_control_ = control;
}

void Form::ForgetControl(Control* control) {
  // Keeps active_control_ from naming a control the form has let go, which NativeActivate would
  // otherwise focus.
  if (active_control_ == control) active_control_ = nullptr;
}

}  // namespace widgets
