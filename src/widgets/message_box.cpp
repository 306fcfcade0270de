/*
 * Shows text in a modal OK-only box captioned with the running application's title.
 */
#include "widgets/message_box.h"

#include "widgets/application.h"

namespace widgets {

void ShowMessage(const std::string& text) {
  Application* app = Application::Instance();
  app->ShowMessageBox({app->Title(), text, MessageBoxIcon::kNone, MessageBoxButtons::kOk});
}

}  // namespace widgets
