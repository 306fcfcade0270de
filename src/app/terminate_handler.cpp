// The Windows program's terminate handler, in place of the C++ runtime's verbose one.
//
// The runtime's default prints the type of an uncaught exception, demangled, to the standard
// error stream, which a GUI program does not have; linking it brings the whole demangler into
// the exe, about 75 KiB of the 240 KiB of code. An exception never gets that far here (every
// native entry point catches at its edge and shows the error report), so ending the process
// is all that is left to do.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
