#include "app/program.h"

#include "app/main.h"

void StartQuillet(widgets::Application& application) {
  // The main window is always built from its stored description (CreateForm loads it).
  application.Initialize();
  application.CreateForm(frm_Main);
}

int RunQuillet(widgets::Backend& backend) {
  widgets::Application application(backend);
  StartQuillet(application);
  return application.Run();
}
