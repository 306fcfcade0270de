// A form's stored description: the form's own properties and every control it owns, with the
// names of the fields and methods they bind to. Kept as data; loaded by Form::Load, which
// resolves the names through the form class's published table (ClassInfo).
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "widgets/backend.h"
#include "widgets/events.h"
#include "widgets/geometry.h"

namespace widgets {

enum class ControlKind { kPanel, kStaticText, kEdit };
enum class BorderStyle { kSingle, kSizeable };

struct BorderIcons {
  bool system_menu = true;
  bool minimize = true;
  bool maximize = true;
};

struct ControlDescription {
  ControlKind kind;
  std::string_view name;
  std::string_view parent;  // empty: the form itself
  Rect bounds;
  std::string_view text;
  int tab_order = -1;
  std::string_view hint = {};
  bool show_hint = false;
  Alignment alignment = Alignment::kLeft;
  // An edit that holds a number (Edit::SetNumeric).
  bool numeric = false;
  std::string_view on_key_press = {};
  std::string_view on_editing_done = {};
  // The static text, in the same parent, that names this control for assistive technology
  // (Control::SetLabel). It may come before or after the control in the description.
  std::string_view label = {};
};

struct FormDescription {
  std::string_view name;
  std::string_view caption;
  Rect client_bounds;  // left and top: the client area's corner on the screen
  BorderStyle border_style = BorderStyle::kSizeable;
  BorderIcons border_icons;
  std::string_view on_create = {};
  std::string_view on_close = {};
  std::span<const ControlDescription> controls;
};

class Control;

// What a form class publishes to its description, looked up by name when the form loads.
class NameResolver {
 public:
  virtual ~NameResolver() = default;
  virtual void BindField(std::string_view name, Control& control) = 0;
  virtual NotifyEvent Notify(std::string_view name) = 0;
  virtual KeyPressEvent KeyPress(std::string_view name) = 0;
  virtual CloseEvent Close(std::string_view name) = 0;
};

// A description that names something the class does not publish is a programming error, and
// loading stops with this.
class DescriptionError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The published fields and methods of form class F:
//   ClassInfo<F>().Field("edt_1", &F::edt_1).Method("FormCreate", &F::FormCreate)
template <class F>
class ClassInfo {
 public:
  // A field or method may be declared in a base class of F.
  template <class C, class Base>
  requires std::derived_from<F, Base> ClassInfo& Field(std::string_view name, C* Base::*member) {
    fields_[name] = [member, name](F& form, Control& control) {
      auto* typed = dynamic_cast<C*>(&control);
      if (!typed) throw DescriptionError("field " + std::string(name) + " has another kind");
      form.*member = typed;
    };
    return *this;
  }
  ClassInfo& Method(std::string_view name, void (F::*method)(Control*)) {
    notify_[name] = method;
    return *this;
  }
  ClassInfo& Method(std::string_view name, void (F::*method)(Control*, char32_t&)) {
    key_press_[name] = method;
    return *this;
  }
  ClassInfo& Method(std::string_view name, void (F::*method)(Control*, CloseAction&)) {
    close_[name] = method;
    return *this;
  }

  class Resolver : public NameResolver {
   public:
    Resolver(const ClassInfo& info, F& form) : info_(info), form_(form) {}
    void BindField(std::string_view name, Control& control) override {
      Find(info_.fields_, name, "field")(form_, control);
    }
    NotifyEvent Notify(std::string_view name) override {
      auto method = Find(info_.notify_, name, "method");
      return [&form = form_, method](Control* sender) { (form.*method)(sender); };
    }
    KeyPressEvent KeyPress(std::string_view name) override {
      auto method = Find(info_.key_press_, name, "key method");
      return [&form = form_, method](Control* s, char32_t& key) { (form.*method)(s, key); };
    }
    CloseEvent Close(std::string_view name) override {
      auto method = Find(info_.close_, name, "close method");
      return [&form = form_, method](Control* s, CloseAction& a) { (form.*method)(s, a); };
    }

   private:
    template <class Map>
    static const typename Map::mapped_type& Find(const Map& map, std::string_view name,
                                                 const char* what) {
      auto it = map.find(name);
      if (it == map.end()) {
        throw DescriptionError(std::string("no published ") + what + " " + std::string(name));
      }
      return it->second;
    }
    const ClassInfo& info_;
    F& form_;
  };

  Resolver For(F& form) const { return Resolver(*this, form); }

 private:
  std::map<std::string_view, std::function<void(F&, Control&)>, std::less<>> fields_;
  std::map<std::string_view, void (F::*)(Control*), std::less<>> notify_;
  std::map<std::string_view, void (F::*)(Control*, char32_t&), std::less<>> key_press_;
  std::map<std::string_view, void (F::*)(Control*, CloseAction&), std::less<>> close_;
};

}  // namespace widgets
