// The program's messages: the range message, the character filter, and the error report for
// text that is no number, with what each answer does.
#include <algorithm>

#include "check.h"
#include "quillet_window.h"
#include "support/window_fields.h"

namespace e2e {
namespace {

// ExpectMessage compares every box's caption with this exactly.
const std::wstring kCaption = L"quillet";  // the executable's name
const std::wstring kFilterText = L"Use only numerical characters, Backspace, Delete or Enter";

// Removes every '&', so a caption read as "&OK" compares equal to "OK".
std::wstring WithoutAccelerator(std::wstring text) {
  text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
  return text;
}

// A button list as "id text", the accelerator marks dropped, sorted by id.
std::vector<DialogButton> Plain(std::vector<DialogButton> buttons) {
  for (DialogButton& b : buttons) b.text = WithoutAccelerator(b.text);
  // Sorting by id makes the order the box's buttons are read in irrelevant; IDOK is 1 and IDCANCEL
  // is 2, so kOkCancel already lies in this order.
  std::sort(buttons.begin(), buttons.end(),
            [](const DialogButton& a, const DialogButton& b) { return a.id < b.id; });
  return buttons;
}

// Checks the one message box of app: owner, caption, text, icon and buttons.
void ExpectMessage(const App& app, const MessageBoxView& box, const std::wstring& text, bool icon,
                   const std::vector<DialogButton>& buttons) {
  // The box must be owned by the main window.
  EXPECT_TRUE(box.owner == app.Main());
  EXPECT_EQ(box.caption, kCaption);
  // Exactly one text, equal to text: a message spread over two controls fails here.
  EXPECT_EQ(box.texts, std::vector<std::wstring>{text});
  EXPECT_EQ(box.has_icon, icon);
  EXPECT_EQ(Plain(box.buttons), buttons);
}

const std::vector<DialogButton> kOkOnly = {{IDOK, L"OK"}};
const std::vector<DialogButton> kOkCancel = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};

SCENARIO(RangeMessageDismissedByEnterOrEscape) {
  struct Case {
    const char* key_name;
    WORD key;
  };
  // Each case starts its own process, so both keys meet the same first box.
  for (const Case c : {Case{"Enter", VK_RETURN}, Case{"Escape", VK_ESCAPE}}) {
    SCOPED_TRACE(std::string("dismissed with ") + c.key_name);
    App app(exe);
    QuilletWindow w(app);
    // 300 is above 255, so confirming it brings the range message.
    Confirm(app, w.edt_4, L"300");
    const HWND box = app.WaitForDialog();
    ExpectMessage(app, ReadMessageBox(box), L"Value must be at most 255 or lower", false, kOkOnly);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }));
    // The box is brought to the front even after it became the foreground window, so the key press
    // reaches the box and not the main window.
    BringToFront(box);
    Key(c.key);
    app.BackToMain();
    // After either key the value is clamped to 255, with all eight bits ticked.
    EXPECT_TRUE(WaitUntil([&] { return w.Checked() == CheckedFor(255); }));
    EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"255"));
    EXPECT_EQ(w.Checked(), CheckedFor(255));
    EXPECT_EQ(w.Weights(), WeightsFor(255));
    EXPECT_TRUE(app.IdleWithNoDialog());
    EXPECT_TRUE(app.Running());
  }
}

SCENARIO(BoxClickAfterTheRangeMessage) {
  // The field's confirmation comes first, and its message takes the mouse; after OK the box
  // still toggles: 255 less bit 3.
  App app(exe);
  QuilletWindow w(app);
  // Retyped but not confirmed: 300 is confirmed only when the click below takes the focus from the
  // field.
  Retype(app, w.edt_4, L"300");
  const RECT r = RectIn(w.main, w.bits[3]);
  // The point is 7 pixels into the control at its vertical middle, on the box itself.
  ClickClient(w.main, {r.left + 7, (r.top + r.bottom) / 2});
  const HWND box = app.WaitForDialog();
  ExpectMessage(app, ReadMessageBox(box), L"Value must be at most 255 or lower", false, kOkOnly);
  PressDialogButton(box, IDOK);
  app.BackToMain();
  // The value is 255 with bit 3 (weight 8) toggled off: 255 - 8 = 247.
  EXPECT_TRUE(WaitUntil([&] { return TextOf(w.edt_4) == L"247"; }));
  EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"247"));
  EXPECT_EQ(w.Checked(), CheckedFor(247));
  EXPECT_EQ(w.Weights(), WeightsFor(247));
  // The click still gives the focus to the box, despite the message box that came between.
  EXPECT_TRUE(app.Focused() == w.bits[3]);
  EXPECT_TRUE(app.IdleWithNoDialog());
}

SCENARIO(FilterRefusesALetterInEveryField) {
  App app(exe);
  QuilletWindow w(app);
  const auto fields = support::FieldsInTabOrder(w);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    SCOPED_TRACE(support::kFieldIds[f]);
    const HWND field = fields[f];
    const std::wstring before = TextOf(field);
    // The field must hold the focus before the letter is typed, or the letter goes elsewhere.
    Click(field);
    ASSERT_TRUE(WaitUntil([&] { return app.Focused() == field; }));
    Type(L"a");
    const HWND box = app.WaitForDialog();
    ExpectMessage(app, ReadMessageBox(box), kFilterText, false, kOkOnly);
    // The text is unchanged both while the box shows and after OK, so the letter is never
    // inserted.
    EXPECT_EQ(TextOf(field), before);
    PressDialogButton(box, IDOK);
    app.BackToMain();
    EXPECT_EQ(TextOf(field), before);
  }
  // The bits still show the starting value 3.
  EXPECT_EQ(w.Checked(), CheckedFor(3));
}

const std::wstring kReport12x =
    L"\"12x\" is an invalid integer.\r\n\r\n"
    L"Press OK to ignore and risk data corruption.\r\n"
    L"Press Cancel to kill the program.";

SCENARIO(ErrorReportOkGoesOn) {
  App app(exe);
  QuilletWindow w(app);
  // Pasted rather than typed, since a typed letter brings the filter's message instead.
  const HWND box = PasteAndConfirm(app, w, L"12x");
  ExpectMessage(app, ReadMessageBox(box), kReport12x, true, kOkCancel);
  PressDialogButton(box, IDOK);
  app.BackToMain();
  EXPECT_TRUE(app.IdleWithNoDialog());
  EXPECT_TRUE(app.Running());
  // After OK, the bad text stays in the field and the bits keep 3.
  EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"12x"));
  EXPECT_EQ(w.Checked(), CheckedFor(3));
  // The program goes on.
  Confirm(app, w.edt_4, L"12");
  EXPECT_TRUE(WaitUntil([&] { return w.Checked() == CheckedFor(12); }));
  EXPECT_EQ(w.Checked(), CheckedFor(12));
}

SCENARIO(ErrorReportCancelEscapeAndCloseBoxEndWithStatusZero) {
  struct Case {
    const char* how;
    void (*answer)(HWND box);
  };
  // Three answers other than OK, each expected to end the program.
  const Case cases[] = {
      {"Cancel", [](HWND box) { Click(GetDlgItem(box, IDCANCEL)); }},
      {"Escape",
       [](HWND box) {
         BringToFront(box);
         Key(VK_ESCAPE);
       }},
      {"the close box", [](HWND box) { ClickCloseBox(box); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answered with ") + c.how);
    App app(exe);
    QuilletWindow w(app);
    const HWND box = PasteAndConfirm(app, w, L"12x");
    ExpectMessage(app, ReadMessageBox(box), kReport12x, true, kOkCancel);
    c.answer(box);
    // An ASSERT failure here returns from the scenario, so the cases after it do not run.
    const std::optional<DWORD> code = app.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, DWORD{0});
  }
}

SCENARIO(ErrorReportOfALongPaste) {
  // Forty thousand digits reach the conversion whole (an edit's own limit is 30,000); the
  // report quotes them all and keeps its buttons on the screen.
  App app(exe);
  QuilletWindow w(app);
  // The text is 40,000 copies of '1'.
  const std::wstring text(40000, L'1');
  const HWND box = PasteAndConfirm(app, w, text);
  const MessageBoxView view = ReadMessageBox(box);
  EXPECT_EQ(view.texts.size(), std::size_t{1});
  // The emptiness test guards texts[0], since the size check above does not stop the scenario when
  // it fails.
  EXPECT_TRUE(!view.texts.empty() && view.texts[0] == L"\"" + text +
                                                          L"\" is an invalid integer.\r\n\r\n"
                                                          L"Press OK to ignore and risk data "
                                                          L"corruption.\r\nPress Cancel to kill "
                                                          L"the program.");
  // Each button's window rectangle must lie wholly inside the primary screen.
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (const int id : {IDOK, IDCANCEL}) {
    SCOPED_TRACE("button " + Show(id));
    RECT button{};
    GetWindowRect(GetDlgItem(box, id), &button);
    EXPECT_TRUE(button.left >= screen.left && button.top >= screen.top &&
                button.right <= screen.right && button.bottom <= screen.bottom);
  }
  Click(GetDlgItem(box, IDOK));
  app.BackToMain();
  EXPECT_TRUE(app.Running());
  // After OK, all 40,000 digits are still in the field.
  EXPECT_TRUE(TextOf(w.edt_4) == text);
}

}  // namespace
}  // namespace e2e
