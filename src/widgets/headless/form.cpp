#include "widgets/form.h"

#include "widgets/headless/control.h"

namespace widgets::headless {
namespace {

// The window takes the activation when it shows. Its caption is shown nowhere; the tests read
// it from the form.
class FormPeer : public PeerBase<widgets::FormPeer> {
 public:
  using PeerBase::PeerBase;
  void SetText(const std::string&) override {}
  void Show() override { backend_.SetWindowActive(true); }
};

}  // namespace

std::unique_ptr<widgets::FormPeer> Backend::CreateFormPeer(Form& form) {
  return std::make_unique<FormPeer>(*this, form);
}

}  // namespace widgets::headless
