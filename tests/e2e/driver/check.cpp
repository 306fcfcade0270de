#include "check.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace e2e {
namespace {

struct Scenario {
  const char* name;
  ScenarioFn fn;
};

std::vector<Scenario>& Registry() {
  static std::vector<Scenario> scenarios;
  return scenarios;
}

std::vector<std::string> g_scopes;
int g_failures = 0;  // in the current scenario
bool g_in_hook = false;
FailureHook g_hook = nullptr;
Options g_options;
std::string g_current;

std::string Escape(const std::wstring& s) {
  std::string out = "\"";
  for (wchar_t c : s) {
    switch (c) {
      case L'\r':
        out += "\\r";
        break;
      case L'\n':
        out += "\\n";
        break;
      case L'\t':
        out += "\\t";
        break;
      case L'"':
        out += "\\\"";
        break;
      case L'\\':
        out += "\\\\";
        break;
      default:
        if (c >= 0x20 && c < 0x7f) {
          out += static_cast<char>(c);
        } else {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string Show(const std::wstring& s) {
  return Escape(s);
}
std::string Show(const wchar_t* s) {
  return Escape(s ? s : L"(null)");
}
std::string Show(const std::string& s) {
  std::wstring w;
  for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return Escape(w);
}
std::string Show(const char* s) {
  return Show(std::string(s ? s : "(null)"));
}
std::string Show(bool b) {
  return b ? "true" : "false";
}
std::string Show(long long n) {
  return std::to_string(n);
}
std::string Show(unsigned long long n) {
  return std::to_string(n);
}

void Fail(const char* file, int line, const std::string& what) {
  const char* base = file;
  for (const char* p = file; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  std::printf("%s:%d: failure\n", base, line);
  for (const std::string& s : g_scopes) std::printf("  in: %s\n", s.c_str());
  std::printf("  %s\n", what.c_str());
  std::fflush(stdout);
  if (g_failures++ == 0 && g_hook && !g_in_hook) {
    g_in_hook = true;
    g_hook();
    g_in_hook = false;
  }
}

void FailAndAbort(const char* file, int line, const std::string& what) {
  Fail(file, line, what);
  throw ScenarioAborted{};
}

Scope::Scope(std::string what) {
  g_scopes.push_back(std::move(what));
}
Scope::~Scope() {
  g_scopes.pop_back();
}

Registrar::Registrar(const char* name, ScenarioFn fn) {
  Registry().push_back({name, fn});
}

const Options& CurrentOptions() {
  return g_options;
}
const std::string& CurrentScenario() {
  return g_current;
}
void SetFailureHook(FailureHook hook) {
  g_hook = hook;
}

int RunScenarios(const Options& options) {
  g_options = options;
  int passed = 0;
  int failed = 0;
  std::vector<std::string> failed_names;
  // By name: the order of registration across files is up to the linker.
  std::vector<Scenario> scenarios = Registry();
  std::sort(scenarios.begin(), scenarios.end(),
            [](const Scenario& a, const Scenario& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const Scenario& s : scenarios) {
    if (!options.exclude.empty() && std::string(s.name).find(options.exclude) != std::string::npos)
      continue;
    if (!options.filter.empty() && std::string(s.name).find(options.filter) == std::string::npos)
      continue;
    if (options.list) {
      std::printf("%s\n", s.name);
      continue;
    }
    g_current = s.name;
    g_failures = 0;
    g_scopes.clear();
    std::printf("[ RUN      ] %s\n", s.name);
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    try {
      s.fn(options.exe);
    } catch (const ScenarioAborted&) {
      // Already reported.
    } catch (const std::exception& e) {
      Fail(__FILE__, __LINE__, std::string("unexpected exception: ") + e.what());
    }
    const DWORD ms = GetTickCount() - start;
    if (g_failures == 0) {
      ++passed;
      std::printf("[       OK ] %s (%lu ms)\n", s.name, static_cast<unsigned long>(ms));
    } else {
      ++failed;
      failed_names.push_back(s.name);
      std::printf("[  FAILED  ] %s (%lu ms)\n", s.name, static_cast<unsigned long>(ms));
    }
    std::fflush(stdout);
  }
  if (options.list) return 0;
  for (const std::string& name : failed_names) std::printf("failed: %s\n", name.c_str());
  std::printf("e2e: %d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  if (passed + failed == 0) {
    std::printf("no scenario matches %s\n", Show(options.filter).c_str());
    return 2;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace e2e
