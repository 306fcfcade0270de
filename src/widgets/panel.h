#pragma once

#include "widgets/control.h"

namespace widgets {

// A container drawn with a raised one-pixel outer bevel and nothing else; not a tab stop.
class Panel : public Control {
 public:
  const std::string& Caption() const { return StoredText(); }
  void SetCaption(std::string caption) { StoreCaption(std::move(caption)); }
  bool IsContainer() const override { return true; }

 protected:
  std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) override {
    return backend.CreatePanelPeer(*this, *parent);
  }
};

}  // namespace widgets
