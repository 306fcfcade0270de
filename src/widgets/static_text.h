#pragma once

#include "widgets/control.h"

namespace widgets {

// A left-aligned, transparent, frameless label in its stored box; not a tab stop.
class StaticText : public Control {
 public:
  const std::string& Caption() const { return StoredText(); }
  void SetCaption(std::string caption) { StoreCaption(std::move(caption)); }

 protected:
  std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) override {
    return backend.CreateStaticTextPeer(*this, *parent);
  }
};

}  // namespace widgets
