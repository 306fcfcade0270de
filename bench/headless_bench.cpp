// The program's handlers on the headless backend, timed with Google Benchmark. Each benchmark
// starts the program as the tests do (tests/app/quillet_fixture), then times only the user's
// last action of an operation (operations.h): the press and release of Enter in a field until every
// text is rewritten (nested box clicks included), or one click on a bit box. Typing the entry
// before it is not timed (manual timing). Entries alternate so that every run changes what is
// shown, and each outcome is checked; a wrong one stops the benchmark with an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/quillet_fixture.h"
#include "operations.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double Seconds(F&& action) {
  const auto start = Clock::now();
  action();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bench::Shown Read(const Quillet& q) {
  const Tfrm_Main& w = q.Window();
  bench::Shown shown{w.edt_1->Text(), w.edt_2->Text(), w.edt_3->Text(), w.edt_4->Text()};
  const std::vector<bool> bits = q.Bits();
  for (std::size_t i = 0; i < bits.size(); ++i) shown.bits |= (bits[i] ? 1u : 0u) << i;
  return shown;
}

// Types each entry in turn into the operation's field (untimed), then times Enter; the window
// must show the entry confirmed, and no message.
void TimeConfirm(benchmark::State& state, const bench::Confirm& operation) {
  Quillet q;
  widgets::Edit& edit = *bench::FieldOf(q.Window(), operation.field);
  bool odd = false;
  for (auto _ : state) {
    const char* entry = operation.entries[odd ? 1 : 0];
    q.user.Click(edit);
    q.user.Clear();
    q.user.Type(entry);
    state.SetIterationTime(Seconds([&] { q.user.Enter(); }));
    if (!bench::ShowsConfirmed(operation, entry, Read(q)) || !q.Shown().empty()) {
      state.SkipWithError((std::string("wrong outcome after confirming ") + entry).c_str());
      break;
    }
    odd = !odd;
  }
}

void BM_ValueConfirm(benchmark::State& state) {
  TimeConfirm(state, bench::kValueConfirm);
}

void BM_BoxClick(benchmark::State& state) {
  Quillet q;
  widgets::CheckBox& box = q.Bit(bench::kClickedBit);
  q.user.Click(box);  // the box takes the focus; from now on each click only toggles it
  for (auto _ : state) {
    const bool was = box.Checked();
    state.SetIterationTime(Seconds([&] { q.user.Click(box); }));
    if (box.Checked() == was || !bench::ShowsClicked(!was, Read(q))) {
      state.SkipWithError("the click did not toggle the box and the field");
      break;
    }
  }
}

void BM_AddressConfirm(benchmark::State& state) {
  TimeConfirm(state, bench::kAddressConfirm);
}

void BM_CV17Confirm(benchmark::State& state) {
  TimeConfirm(state, bench::kCV17Confirm);
}

void BM_CV18Confirm(benchmark::State& state) {
  TimeConfirm(state, bench::kCV18Confirm);
}

}  // namespace

BENCHMARK(BM_ValueConfirm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxClick)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddressConfirm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CV17Confirm)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CV18Confirm)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
