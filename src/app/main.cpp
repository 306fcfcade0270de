#include "app/main.h"

#include <cmath>

#include "app/version.h"
#include "core/address.h"
#include "core/bits.h"
#include "core/conversion.h"
#include "core/format.h"
#include "widgets/message_box.h"

using core::IntToStr;
using core::StrToInt;
using widgets::CheckBox;
using widgets::Control;

Tfrm_Main* frm_Main = nullptr;

namespace {

std::string BitHint(int bit) {
  return "  bit " + IntToStr(bit) + ", value [0/" + IntToStr(core::BitWeight(bit)) + "]";
}

// The caption spells out the bit's weight and, in its last field, what the bit contributes now.
std::string BitCaption(int bit, std::int32_t contribution) {
  return "   bit " + IntToStr(bit) + " , value = 2 to the power of " + IntToStr(bit) + "   =   " +
         core::FormatDecimal("%3d", contribution);
}

}  // namespace

void Tfrm_Main::FormCreate(Control*) {
  frm_Main->SetCaption("Quillet   V" + core::FormatDecimal("%2d", quillet::kMajorVersion) + "." +
                       core::FormatDecimal("%2.2d", quillet::kMinorVersion) + "." +
                       core::FormatDecimal("%3.3d", quillet::kBuildNumber));
  CreateBitBoxes();
  edt_4->SetText("3");
  ShowBits(StrToInt(edt_4->Text()));
}

void Tfrm_Main::FormClose(Control*, widgets::CloseAction&) {
  FreeBitBoxes();
}

void Tfrm_Main::EditValidateNumKeyPress(Control*, char32_t& key) {
  const bool accepted =
      key == U'\b' || key == U'\t' || key == U'\r' || (key >= U'0' && key <= U'9');
  if (accepted) return;
  widgets::ShowMessage("Use only numerical characters, Backspace, Delete or Enter");
  key = 0;
}

std::int32_t Tfrm_Main::ValidateRange(std::int32_t min, std::int32_t max, const std::string& text) {
  if (text.empty()) {
    widgets::ShowMessage("Value can't be empty");
    return min;
  }
  const std::int32_t n = StrToInt(text);
  if (n < min) {
    widgets::ShowMessage("Value must be at least " + IntToStr(min) + " or higher");
    return min;
  }
  if (n > max) {
    widgets::ShowMessage("Value must be at most " + IntToStr(max) + " or lower");
    return max;
  }
  return n;
}

void Tfrm_Main::CreateBitBoxes() {
  chk_Bit.resize(core::kBitCount);
  for (int i = 0; i < core::kBitCount; ++i) {
    auto box = std::make_unique<CheckBox>();
    box->SetParent(pnl_0);
    box->SetTag(i);
    box->SetTop(32 * i + 48);
    box->SetLeft(24);
    box->SetHint(BitHint(i));
    box->SetShowHint(true);
    // Captioned as if set, although the box starts clear; ShowBits puts both right.
    box->SetCaption(BitCaption(i, core::BitWeight(i)));
    box->on_click = [this](Control* sender) { BitBoxClick(sender); };
    chk_Bit[static_cast<std::size_t>(i)] = std::move(box);
  }
}

void Tfrm_Main::ShowBits(std::int32_t value) {
  // Ticking a box raises its click, which rewrites the field and every caption from the boxes
  // as they stand; the last change leaves the field reading value.
  //
  // The bound is the CV's eight bits, fixed, as the window has always had it, not the array's
  // size: a CV is a byte whatever the array holds, and only bits 0 to 7 of value count.
  for (int i = 0; i <= 7; ++i) {
    CheckBox& box = *chk_Bit[static_cast<std::size_t>(i)];
    if (core::IsBitSet(value, i)) {
      box.SetChecked(true);
      box.SetCaption(BitCaption(i, core::BitWeight(i)));
    } else {
      box.SetChecked(false);
      box.SetCaption(BitCaption(i, 0));
    }
  }
}

void Tfrm_Main::BitBoxClick(Control* sender) {
  std::int64_t sum = 0;
  if (!dynamic_cast<CheckBox*>(sender)) return;
  // The weight comes from each box's Tag, not its place in the array, and is computed as the
  // window always has: 2 to the power of the Tag in floating point, rounded to the nearest
  // integer and added as 64 bits. For Tags 0 to 7 that is exact (pow of 2.0 to a small whole
  // power is exact in binary floating point); a plain shift would give the same sums, but the
  // computation is kept as the window's own.
  for (const auto& box : chk_Bit) {
    if (box->Checked()) sum += std::llround(std::pow(2.0, box->Tag()));
  }
  // The sum keeps its low 32 bits.
  const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
  frm_Main->edt_4->SetText(IntToStr(value));
  ShowBits(value);
}

void Tfrm_Main::CV_ValueChange(Control*) {
  const std::int32_t value = ValidateRange(0, 255, edt_4->Text());
  edt_4->SetText(IntToStr(value));
  ShowBits(StrToInt(edt_4->Text()));
}

void Tfrm_Main::FreeBitBoxes() {
  for (auto& box : chk_Bit) box.reset();
}

void Tfrm_Main::CalcAddress(Control* sender) {
  if (!dynamic_cast<widgets::Edit*>(sender)) return;
  // Three separate tests on the sender; each read of a field may fail the conversion, which
  // stops the handler with what it already wrote left written.
  if (sender == edt_1) {
    edt_1->SetText(IntToStr(ValidateRange(0, 10239, edt_1->Text())));
    edt_2->SetText(IntToStr(core::CV17Of(StrToInt(edt_1->Text()))));
    edt_3->SetText(IntToStr(core::CV18Of(StrToInt(edt_1->Text()))));
  }
  if (sender == edt_2) {
    edt_2->SetText(IntToStr(ValidateRange(192, 231, edt_2->Text())));
    const std::int32_t cv17 = StrToInt(edt_2->Text());
    const std::int32_t cv18 = StrToInt(edt_3->Text());
    edt_1->SetText(IntToStr(core::LongAddressOf(cv17, cv18)));
  }
  if (sender == edt_3) {
    edt_3->SetText(IntToStr(ValidateRange(0, 255, edt_3->Text())));
    const std::int32_t cv17 = StrToInt(edt_2->Text());
    const std::int32_t cv18 = StrToInt(edt_3->Text());
    edt_1->SetText(IntToStr(core::LongAddressOf(cv17, cv18)));
  }
}

const widgets::ClassInfo<Tfrm_Main>& Tfrm_Main::Published() {
  static const widgets::ClassInfo<Tfrm_Main> info = [] {
    widgets::ClassInfo<Tfrm_Main> names;
    names.Field("edt_1", &Tfrm_Main::edt_1)
        .Field("edt_2", &Tfrm_Main::edt_2)
        .Field("edt_3", &Tfrm_Main::edt_3)
        .Field("edt_4", &Tfrm_Main::edt_4)
        .Field("pnl_0", &Tfrm_Main::pnl_0)
        .Field("pnl_1", &Tfrm_Main::pnl_1)
        .Field("txt_1", &Tfrm_Main::txt_1)
        .Field("txt_2", &Tfrm_Main::txt_2)
        .Field("txt_3", &Tfrm_Main::txt_3)
        .Field("txt_4", &Tfrm_Main::txt_4)
        .Field("txt_5", &Tfrm_Main::txt_5)
        .Field("txt_6", &Tfrm_Main::txt_6)
        .Method("FormCreate", &Tfrm_Main::FormCreate)
        .Method("FormClose", &Tfrm_Main::FormClose)
        .Method("EditValidateNumKeyPress", &Tfrm_Main::EditValidateNumKeyPress)
        .Method("CV_ValueChange", &Tfrm_Main::CV_ValueChange)
        .Method("CalcAddress", &Tfrm_Main::CalcAddress);
    return names;
  }();
  return info;
}
