#include "widgets/message_box.h"

#include <algorithm>

#include "widgets/form.h"

#include "widgets/web/web.h"

namespace widgets::web {
namespace {

// A modal dialog in the page, over everything else: a title bar with the caption and a close
// box, the error icon when asked for, the text (its line breaks kept), and the buttons, OK
// the default and focused. page.js answers it (Enter, Escape, the close box, a button).
EM_JS(void, qw_show_dialog,
      (int id, const char* caption, int caption_length, const char* text, int text_length,
       int error, int cancel),
      {
        QW.hideTip();
        var veil = document.createElement("div");
        veil.className = "qw-veil";
        var d = document.createElement("div");
        d.className = "qw-dialog";
        d.dataset.dialog = id;
        d.setAttribute("role", error ? "alertdialog" : "dialog");
        d.setAttribute("aria-modal", "true");
        var bar = document.createElement("div");
        bar.className = "qw-titlebar";
        var title = document.createElement("span");
        title.className = "qw-caption";
        title.id = "qw-dialog-caption-" + id;
        title.textContent = QW.str(caption, caption_length);
        var close = document.createElement("button");
        close.type = "button";
        close.className = "qw-close";
        close.tabIndex = -1;
        close.dataset.answer = QW.ANSWER_CLOSE_BOX;
        close.setAttribute("aria-label", "Close");
        bar.appendChild(title);
        bar.appendChild(close);
        var body = document.createElement("div");
        body.className = "qw-dialog-body";
        if (error) {
          var icon = document.createElement("div");
          icon.className = "qw-error-icon";
          icon.setAttribute("role", "img");
          icon.setAttribute("aria-label", "Error");
          body.appendChild(icon);
        }
        var message = document.createElement("div");
        message.className = "qw-dialog-text";
        message.id = "qw-dialog-text-" + id;
        message.textContent = QW.lines(QW.str(text, text_length));
        body.appendChild(message);
        var buttons = document.createElement("div");
        buttons.className = "qw-buttons";
        var ok = document.createElement("button");
        ok.type = "button";
        ok.dataset.answer = QW.ANSWER_OK;
        ok.innerHTML = "<u>O</u>K";
        buttons.appendChild(ok);
        if (cancel) {
          var no = document.createElement("button");
          no.type = "button";
          no.dataset.answer = QW.ANSWER_CANCEL;
          no.textContent = "Cancel";
          buttons.appendChild(no);
        }
        d.setAttribute("aria-labelledby", title.id);
        d.setAttribute("aria-describedby", message.id);
        d.appendChild(bar);
        d.appendChild(body);
        d.appendChild(buttons);
        veil.appendChild(d);
        document.body.appendChild(veil);
        QW.dialogs.push(d);
        ok.focus({preventScroll : true});
        if (QW.onDialog) QW.onDialog(d);
      });
EM_JS(void, qw_hide_dialog, (int id), { QW.hideDialog(id); });

}  // namespace

BoxDismissal Backend::ShowMessageBox(const MessageBoxRequest& request) {
  const bool ok_only = request.buttons == MessageBoxButtons::kOk;
  // Numbered for the whole page, as controls are (Backend::Register).
  static int next_dialog = 1;
  const int id = next_dialog++;
  // As on Windows: the window hears first that it is no longer active, then its control loses
  // the focus to the dialog's button.
  if (request.owner && !Modal()) request.owner->NativeActivate(false);
  dialogs_.push_back({id, DialogAnswer::kNone});
  qw_show_dialog(id, request.caption.data(), static_cast<int>(request.caption.size()),
                 request.text.data(), static_cast<int>(request.text.size()),
                 request.icon == MessageBoxIcon::kError ? 1 : 0, ok_only ? 0 : 1);
  HandleNow();

  // The same pump, nested, until this dialog is answered.
  auto answer = [&] {
    for (const Dialog& d : dialogs_) {
      if (d.id == id) return d.answer;
    }
    return DialogAnswer::kNone;
  };
  DialogAnswer how = DialogAnswer::kNone;
  while ((how = answer()) == DialogAnswer::kNone) Turn();

  qw_hide_dialog(id);
  std::erase_if(dialogs_, [&](const Dialog& d) { return d.id == id; });
  HandleNow();
  // The window is active again, and the focus goes back where it was.
  if (request.owner && !Modal() && page_focused_) request.owner->NativeActivate(true);

  switch (how) {
    case DialogAnswer::kOk:
      return BoxDismissal::kOkButton;
    case DialogAnswer::kCancel:
      return BoxDismissal::kCancelButton;
    case DialogAnswer::kEscape:
      return BoxDismissal::kEscape;
    default:
      return BoxDismissal::kCloseBox;
  }
}

}  // namespace widgets::web
