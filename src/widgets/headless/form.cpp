#include "widgets/form.h"

#include "widgets/headless/peers.h"

namespace widgets::headless {

void FormPeer::Show() {
  visible_ = true;
  backend_.SetWindowActive(true);
}

}  // namespace widgets::headless
