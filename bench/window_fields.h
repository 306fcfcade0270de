// The program's own window's field for each of the operations' fields, for the benches that
// run the program itself on the headless backend (headless_bench.cpp, peer_calls.cpp).
#pragma once

#include "app/main.h"
#include "operations.h"

namespace bench {

inline widgets::Edit& FieldOf(const Tfrm_Main& w, Field field) {
  switch (field) {
    case Field::kAddress:
      return *w.edt_1;
    case Field::kCV17:
      return *w.edt_2;
    case Field::kCV18:
      return *w.edt_3;
    case Field::kValue:
      break;
  }
  return *w.edt_4;
}

}  // namespace bench
