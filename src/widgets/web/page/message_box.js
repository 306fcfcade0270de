// Message boxes and the error report (message_box.cpp), as modal dialogs in the page.
QW.addStyle([
  ".qw-veil{position:fixed;inset:0;z-index:10;display:flex;align-items:center;",
  "justify-content:center}",
  ".qw-dialog{min-width:240px;max-width:min(480px,calc(100vw - 16px));background:Canvas;",
  "text-align:left;",
  "color:CanvasText;border:1px solid " + qwGrey(138) + ";",
  "box-shadow:0 4px 24px rgba(0,0,0,.35);",
  "font:9pt system-ui,sans-serif;user-select:none;-webkit-user-select:none}",
  ".qw-dialog .qw-caption{flex:1;padding-left:8px;white-space:pre;overflow:hidden}",
  ".qw-dialog-body{display:flex;gap:12px;align-items:flex-start;padding:18px 16px}",
  ".qw-dialog-text{white-space:pre-wrap;overflow-wrap:anywhere;max-height:40vh;",
  "overflow:auto;padding-top:1px}",
  ".qw-error-icon{position:relative;flex:none;width:32px;height:32px;border-radius:50%;",
  "background:#e81123}",
  // The cross as two borders, and a ring around the disc: forced colours drop backgrounds.
  ".qw-error-icon::before,.qw-error-icon::after{content:'';position:absolute;left:8px;",
  "top:15px;width:16px;height:0;border-top:2px solid #fff;transform:rotate(45deg)}",
  "@media (forced-colors:active){.qw-error-icon{box-sizing:border-box;border:2px solid}",
  ".qw-error-icon::before,.qw-error-icon::after{left:6px;top:13px;border-top-color:",
  "CanvasText}}",
  ".qw-error-icon::after{transform:rotate(-45deg)}",
  ".qw-buttons{display:flex;justify-content:flex-end;gap:8px;padding:10px 12px;",
  "background:" + QW_FACE + ";border-top:1px solid " + qwGrey(223) + "}",
  ".qw-buttons button{min-width:75px;height:23px;margin:0;font:inherit;color:CanvasText;",
  "background:" + qwGrey(225) + ";border:1px solid " + qwGrey(173) + ";border-radius:0}",
  ".qw-buttons button:focus{border-color:" + QW_FOCUS + ";outline:1px dotted CanvasText;",
  "outline-offset:-4px}",
  // Pressed, and disabled; pressed under forced colours, the theme's button colours swapped
  // (its highlight pair need not contrast: Firefox's is white on a light blue).
  ".qw-buttons button:active{background:" + qwGrey(204) + "}",
  ".qw-buttons button:disabled{color:GrayText;border-color:GrayText}",
  "@media (forced-colors:active){.qw-buttons button:active{background:ButtonText;",
  "color:ButtonFace}}"
]);
Object.assign(QW, {
  // Dialogs showing, newest last.
  dialogs: [],
  // The dialog that has the keyboard and the mouse, if one shows.
  topDialog: function() { return QW.dialogs[QW.dialogs.length - 1]; },

  // Dialogs: answered by their buttons, Enter (the focused button, else the default one),
  // Escape, the close box, or the access key of OK; Tab walks their buttons.
  ANSWER_OK: 1, ANSWER_CANCEL: 2, ANSWER_ESCAPE: 3, ANSWER_CLOSE_BOX: 4,
  dialogKey: function(dialog, e) {
    var buttons = Array.prototype.slice.call(dialog.querySelectorAll(".qw-buttons button"));
    var focused = buttons.indexOf(document.activeElement);
    switch (e.key) {
      case "Enter":
        e.preventDefault();
        QW.answer(dialog, focused >= 0 ? buttons[focused].dataset.answer | 0 : QW.ANSWER_OK);
        return;
      case "Escape":
        e.preventDefault();
        QW.answer(dialog, QW.ANSWER_ESCAPE);
        return;
      case "Tab":
        e.preventDefault();
        var step = e.shiftKey ? buttons.length - 1 : 1;
        buttons[((focused < 0 ? 0 : focused) + step) % buttons.length].focus();
        return;
      case "o":
      case "O":
        if (!e.ctrlKey && !e.metaKey) {
          e.preventDefault();
          QW.answer(dialog, QW.ANSWER_OK);
        }
        return;
      case " ":
        return;  // the focused button clicks on the release, as buttons do
      default:
        if (!e.ctrlKey && !e.altKey && !e.metaKey && e.key.length === 1) e.preventDefault();
        return;
    }
  },
  answer: function(dialog, how) {
    if (dialog.dataset.answered) return;
    dialog.dataset.answered = how;
    QW.push(QW.DIALOG_ANSWER, dialog.dataset.dialog | 0, 0, how, 0);
  },
  dialogMouseDown: function(dialog, e) {
    // Only the box's buttons take the focus, and only with the primary button.
    if (!(e.button === 0 && e.target.closest && e.target.closest(".qw-dialog button") &&
          dialog.contains(e.target))) {
      e.preventDefault();
    }
  },
  dialogClick: function(dialog, e) {
    var button = e.target.closest && e.target.closest("button");
    if (button && dialog.contains(button)) {
      e.preventDefault();
      QW.answer(dialog, button.dataset.answer | 0);
    }
  },
  hideDialog: function(id) {
    var i = QW.dialogs.findIndex(function(d) { return (d.dataset.dialog | 0) === id; });
    if (i < 0) return;
    QW.dialogs.splice(i, 1)[0].parentNode.remove();
  }
});
