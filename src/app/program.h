// The program's entry sequence.
#pragma once

#include "widgets/application.h"

// Everything up to the event loop: the application initialised (with its icon) and the main
// window created from its description, FormCreate included.
void StartQuillet(widgets::Application& application);

// The whole program on the given backend; returns the exit status the application ended with.
int RunQuillet(widgets::Backend& backend);
