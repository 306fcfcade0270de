#pragma once

#include <string>

namespace widgets {

// The program's one way to speak to the user: a modal box captioned with the application's
// title, the text, no icon, and one OK button. Returns once the user dismissed it.
void ShowMessage(const std::string& text);

}  // namespace widgets
