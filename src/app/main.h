// The main window: the bit-value calculator in the upper panel, the long-address calculator in
// the lower one. Every behaviour is in the handlers below, bound by name in the window's stored
// description (main_form.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/check_box.h"
#include "widgets/description.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/panel.h"
#include "widgets/static_text.h"

class Tfrm_Main : public widgets::Form {
 public:
  widgets::Edit* edt_1 = nullptr;
  widgets::Edit* edt_2 = nullptr;
  widgets::Edit* edt_3 = nullptr;
  widgets::Edit* edt_4 = nullptr;
  widgets::Panel* pnl_0 = nullptr;
  widgets::Panel* pnl_1 = nullptr;
  widgets::StaticText* txt_1 = nullptr;
  widgets::StaticText* txt_2 = nullptr;
  widgets::StaticText* txt_3 = nullptr;
  widgets::StaticText* txt_4 = nullptr;
  widgets::StaticText* txt_5 = nullptr;
  widgets::StaticText* txt_6 = nullptr;
  // The eight bit boxes, bit i at index i. They have no owner in the toolkit's sense (the
  // window's description does not hold them, so the window does not free them with its own
  // controls): the window creates them in CreateBitBoxes and destroys them in FreeBitBoxes, at
  // close, before its panels go. The unique_ptr is only the C++ way of holding them until then;
  // FreeBitBoxes resets each slot, as the window has always cleared each reference.
  std::vector<std::unique_ptr<widgets::CheckBox>> chk_Bit;

  // Window events.
  void FormCreate(widgets::Control* sender);
  void FormClose(widgets::Control* sender, widgets::CloseAction& close_action);

  // Numeric field rules, shared by the four fields.
  void EditValidateNumKeyPress(widgets::Control* sender, char32_t& key);
  std::int32_t ValidateRange(std::int32_t min, std::int32_t max, const std::string& text);

  // The bit-value calculator.
  void CreateBitBoxes();
  void ShowBits(std::int32_t value);
  void BitBoxClick(widgets::Control* sender);
  void CV_ValueChange(widgets::Control* sender);
  void FreeBitBoxes();

  // The long-address calculator.
  void CalcAddress(widgets::Control* sender);

  // The stored description and the names it may bind to.
  static const widgets::FormDescription& Description();
  static const widgets::ClassInfo<Tfrm_Main>& Published();
};

// The one main window, set just before FormCreate runs.
extern Tfrm_Main* frm_Main;
