// libFuzzer entry: core::StrToInt and the model must agree on every input, and neither may
// crash or trip a sanitizer. Built and run by build-fuzzer, run-bounded and run-long.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "conversion_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (std::optional<std::string> difference = model::Disagreement(text)) {
    std::fprintf(stderr, "conversion disagreement: %s\n", difference->c_str());
    std::abort();
  }
  return 0;
}
