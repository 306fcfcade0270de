// The program's entry sequence.
#pragma once

#include "widgets/application.h"

// Told the end of each step of the program's start, by name: "initialize" (the application
// initialised, with its icon), "create_form" (the main window created from its description,
// FormCreate included). The start-up benchmark times the steps so.
class StartSteps {
 public:
  virtual void StepDone(const char* step) = 0;

 protected:
  ~StartSteps() = default;
};

// Everything up to the event loop: the application initialised (with its icon) and the main
// window created from its description, FormCreate included. `steps`, where given, is told the
// end of each.
void StartQuillet(widgets::Application& application, StartSteps* steps = nullptr);

// The whole program on the given backend; returns the exit status the application ended with.
int RunQuillet(widgets::Backend& backend);
