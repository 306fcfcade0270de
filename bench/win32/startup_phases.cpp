// quillet_startup_phases: the program's start-up on the Win32 backend, by the program's own
// entry steps (StartQuillet, src/app/program.cpp), split into phases (startup_phases.h), for
// finding what dominates the start-up that bench/startup measures:
//   loader       process creation to main: the DLLs, the C and C++ runtimes;
//   initialize   Application::Initialize: common controls, icons, window classes;
//   create_form  CreateForm: the window, its controls from the description, FormCreate;
//   show         Application::Run until its loop first delivers a message: the window shown.
// Run by quillet_startup_launcher like the program itself; it stays open until closed.
#include <windows.h>

#include "app/program.h"
#include "startup_phases.h"
#include "widgets/application.h"

namespace {

// Each step of the program's start ends the phase of its name.
class PhaseSteps : public StartSteps {
 public:
  explicit PhaseSteps(bench::PhaseClock& clock) : clock_(clock) {}
  void StepDone(const char* step) override { clock_.Mark(step); }

 private:
  bench::PhaseClock& clock_;
};

}  // namespace

int main() {
  bench::PhaseClock phases;
  auto backend = widgets::CreateNativeBackend();
  widgets::Application application(*backend);
  PhaseSteps steps(phases);
  StartQuillet(application, &steps);
  phases.MarkAtFirstMessage("show");
  application.Run();
  return 0;
}
