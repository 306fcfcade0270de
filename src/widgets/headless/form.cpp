#include "widgets/form.h"

#include "widgets/headless/peers.h"

namespace widgets::headless {

void FormPeer::Show() {
  backend_.SetWindowActive(true);
}

}  // namespace widgets::headless
