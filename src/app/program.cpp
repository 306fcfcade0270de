#include "app/program.h"

#include "app/main.h"

void StartQuillet(widgets::Application& application, StartSteps* steps) {
  application.Initialize();
  if (steps) steps->StepDone("initialize");
  // The main window is always built from its stored description (CreateForm loads it).
  application.CreateForm(frm_Main);
  if (steps) steps->StepDone("create_form");
}

int RunQuillet(widgets::Backend& backend) {
  widgets::Application application(backend);
  StartQuillet(application);
  return application.Run();
}
