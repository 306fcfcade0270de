// The program's handlers on the headless backend, timed with Google Benchmark. Each benchmark
// starts the program as the tests do (tests/app/quillet_fixture), then times only the user's
// last action of an operation: the press and release of Enter in a field until every text is
// rewritten (nested box clicks included), or one click on a bit box. Typing the entry before
// it is not timed (manual timing). Entries alternate so that every run changes what is shown,
// and each outcome is checked; a wrong one stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/quillet_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double Seconds(F&& action) {
  const auto start = Clock::now();
  action();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::int32_t ValueOf(const widgets::Edit& field) {
  return std::stoi(field.Text());
}

// Types entry into field (untimed), then times Enter; check tells whether the window shows
// the outcome of entry.
template <class Check>
void TimeConfirm(benchmark::State& state, widgets::Edit* Tfrm_Main::*field, const char* entry_a,
                 const char* entry_b, Check check) {
  Quillet q;
  widgets::Edit& edit = *(q.Window().*field);
  bool odd = false;
  for (auto _ : state) {
    const char* entry = odd ? entry_b : entry_a;
    q.user.Click(edit);
    q.user.Clear();
    q.user.Type(entry);
    state.SetIterationTime(Seconds([&] { q.user.Enter(); }));
    if (!check(q, entry) || !q.Shown().empty()) {
      state.SkipWithError((std::string("wrong outcome after confirming ") + entry).c_str());
      break;
    }
    odd = !odd;
  }
}

bool BitsShow(const Quillet& q, int value) {
  return q.Bits() == BitsOf(value) && ValueOf(*q.Window().edt_4) == value;
}

void BM_ValueConfirm(benchmark::State& state) {
  TimeConfirm(state, &Tfrm_Main::edt_4, "170", "85",
              [](const Quillet& q, const char* entry) { return BitsShow(q, std::stoi(entry)); });
}

void BM_BoxClick(benchmark::State& state) {
  Quillet q;
  widgets::CheckBox& box = q.Bit(3);
  q.user.Click(box);  // the box takes the focus; from now on each click only toggles it
  for (auto _ : state) {
    const bool was = box.Checked();
    state.SetIterationTime(Seconds([&] { q.user.Click(box); }));
    const int value = ValueOf(*q.Window().edt_4);
    if (box.Checked() == was || !BitsShow(q, value)) {
      state.SkipWithError("the click did not toggle the box and the field");
      break;
    }
  }
}

// The address and its CV17/CV18 pair agree after each confirm.
bool AddressAgrees(const Quillet& q) {
  const Tfrm_Main& w = q.Window();
  return ValueOf(*w.edt_1) == (ValueOf(*w.edt_2) - 192) * 256 + ValueOf(*w.edt_3);
}

void BM_AddressConfirm(benchmark::State& state) {
  TimeConfirm(state, &Tfrm_Main::edt_1, "1234", "10000", [](const Quillet& q, const char* entry) {
    return q.Window().edt_1->Text() == entry && AddressAgrees(q);
  });
}

void BM_CV17Confirm(benchmark::State& state) {
  TimeConfirm(state, &Tfrm_Main::edt_2, "200", "231", [](const Quillet& q, const char* entry) {
    return q.Window().edt_2->Text() == entry && AddressAgrees(q);
  });
}

void BM_CV18Confirm(benchmark::State& state) {
  TimeConfirm(state, &Tfrm_Main::edt_3, "17", "250", [](const Quillet& q, const char* entry) {
    return q.Window().edt_3->Text() == entry && AddressAgrees(q);
  });
}

}  // namespace

BENCHMARK(BM_ValueConfirm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxClick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddressConfirm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CV17Confirm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CV18Confirm)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
