// Program entry.
#include "app/program.h"

// Creates the native backend and exits with the status RunQuillet returns after running the
// program on it.
int main() {
  auto backend = widgets::CreateNativeBackend();
  return RunQuillet(*backend);
}
