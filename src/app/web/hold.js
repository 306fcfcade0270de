// What the user does to the window the page comes with, before the program has taken it over:
// every key, click, paste and input method's text is held here in the order it came, and its
// default action with it, so that a field shows nothing the program has not decided on (a
// refused letter never shows, not even for a moment). The program replays the events once it
// runs (page/core.js, QW.replayHeld); until it has replayed the last, what comes meanwhile
// waits behind them. Inline in the page (make_page.py), ahead of everything else: it holds
// from the first paint.
var QW_HELD = (function () {
  var held = {events: [], taken: false, failed: false};
  // The window is not usable without a script (quillet.css).
  document.documentElement.className = "qw-script";
  var copy = ["type", "target", "key", "code", "keyCode", "shiftKey", "ctrlKey", "altKey",
              "metaKey", "repeat", "isComposing", "button", "buttons", "detail", "clientX",
              "clientY", "inputType", "data"];
  var hold = function (e) {
    if (held.failed || (held.taken && !held.events.length)) return;
    var h = {};
    copy.forEach(function (name) { h[name] = e[name]; });
    var text = e.clipboardData || e.dataTransfer;
    if (text) {
      h.text = text.getData("text/plain");
      h.dataTransfer = {getData: function () { return h.text; }};
    }
    held.events.push(h);
    // A key that an input method takes is its own, as it is once the program runs; the
    // keyboard's Paste key brings the paste, which is held in its turn.
    var own = e.type === "keydown" && (e.isComposing || e.keyCode === 229 || e.key === "Paste");
    if (e.cancelable && !own) e.preventDefault();
    e.stopImmediatePropagation();
  };
  // The field that the page came with focused has its text selected as the program leaves it
  // (prerender.js), as it takes the focus, and again from a task of its own: WebKit places the
  // caret of a field that it focuses by itself after the focus event.
  var select = function (el) {
    var at = el.getAttribute && el.getAttribute("data-selection");
    if (at && !held.taken) el.setSelectionRange(at.split(" ")[0] | 0, at.split(" ")[1] | 0);
  };
  document.addEventListener("focusin", function (e) {
    select(e.target);
    setTimeout(function () { select(e.target); }, 0);
  }, true);
  ["keydown", "keypress", "keyup", "beforeinput", "paste", "compositionstart",
   "compositionend", "mousedown", "mouseup", "click", "dblclick", "auxclick", "dragstart",
   "drop"].forEach(function (type) { document.addEventListener(type, hold, true); });
  return held;
})();
