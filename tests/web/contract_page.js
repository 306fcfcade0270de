// The page side of the contract test on the web backend (linked with the backend's page.js;
// the page hooks it in, QW.onDialog, before the test starts).
// The test asks the harness for each action, through the page's outbox (QT_OUTBOX, which the
// harness empties as it polls, in every engine alike), and waits until the harness says it is
// done (QT.reply); boxes are read from the page as they show and answered by the harness, with
// real input, as the test asked.
var QT = {
  next: 1,
  replies: {},
  // How the next boxes are answered (contract::Answer, in tests/widgets/contract_boxes.h), and
  // what the boxes showed.
  answers: [],
  shown: [],

  reset: function() {
    QT.answers = [];
    QT.shown = [];
  },
  act: function(json) {
    var request = JSON.parse(json);
    request.id = QT.next++;
    var done = new Promise(function(resolve) { QT.replies[request.id] = resolve; });
    QT.tell(request);
    return QW.suspend(done);
  },
  reply: function(id) {
    var resolve = QT.replies[id];
    delete QT.replies[id];
    if (resolve) resolve();
  },
  tell: function(request) { QT_OUTBOX.push(request); },

  onDialog: function(d) {
    var how = QT.answers.length ? QT.answers.shift() : 0;
    var text = d.querySelector(".qw-dialog-text").textContent.split("\n").join("\r\n");
    QT.shown.push([
      d.querySelector(".qw-caption").textContent, text,
      d.querySelector(".qw-error-icon") ? "error" : "",
      String(d.querySelectorAll(".qw-buttons button").length), String(how)
    ]);
    QT.tell({op: "answer", how: how, dialog: d.dataset.dialog | 0});
  },
  shownText: function() {
    return QT.shown.map(function(fields) { return fields.join("\x1f") + "\x1f"; }).join("");
  },

  // The control that has the focus while the window is active: none while another tab has
  // the page's focus or a dialog has the window's.
  focused: function() {
    if (!document.hasFocus() || QW.dialogs.length) return 0;
    return QW.idOf(document.activeElement);
  },
  selected: function(id) {
    var el = QW.el[id];
    return el.value.substring(el.selectionStart, el.selectionEnd);
  },
  // Where to click, in the page: kind 1 a field (right of its text), 2 a check box (its box),
  // 3 the window's close box, 0 the middle.
  point: function(id, kind, out) {
    var el = QW.el[id];
    if (!el) return 0;
    if (kind === 2) el = el.querySelector("input");
    if (kind === 3) el = el.querySelector(".qw-close");
    var r = el.getBoundingClientRect();
    if (r.width < 1 || r.height < 1) return 0;
    HEAP32[out >> 2] = Math.round(kind === 1 ? r.right - 6 : r.left + r.width / 2);
    HEAP32[(out >> 2) + 1] = Math.round(r.top + r.height / 2);
    return 1;
  },
  cString: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },
  filter: function() { return new URLSearchParams(location.search).get("filter") || ""; }
};
