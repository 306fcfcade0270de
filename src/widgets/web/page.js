// The page side of the web backend (linked in front of the module's own JavaScript).
//
// The browser tells us what happens through DOM events. The listeners here never call into
// the WebAssembly module: calling in while it waits, suspended, for the next event would break
// it. They only write down native facts (a key went down or up on a control, a character is
// about to be typed into a field, the focus moved from one control to another, the user
// clicked a box, asked to close the window or answered a box) and queue them; the backend's
// loop takes them one at a time (Backend::Turn). Where the layer must decide what happens, the
// browser's own handling is cancelled here and the backend does it when the layer has decided:
// every character typed into a field, Tab, a click on a check box.
//
// Facts that arise while the module runs are consequences of its own calls (focusing a control
// reports the focus leaving one control and entering another at once, as on every desktop
// toolkit): they go on a list of their own, which the backend takes right after the call.

// The window's font, in its style and where captions are measured (QW.textWidth): its size
// at a scale of 1, in points.
var QW_FONT_POINTS = 8;
var QW_FONT_FAMILY = "system-ui,sans-serif";
var QW_FONT = QW_FONT_POINTS + "pt " + QW_FONT_FAMILY;
// A length of the frame the page draws (the title bar, a box's square) at the window's scale.
var qwScaled = function(pixels) { return "calc(" + pixels + "px*var(--qw-scale,1))"; };

var QW = {
  // The element of each peer, by the peer's number; 0 is never used.
  el: [null],
  // Facts waiting for the loop, and those that the module's own calls brought.
  facts: [],
  now: [],
  // Whether the module is running (not suspended waiting for something).
  running: true,
  // The loop's wait: resolved, from a task of its own, once a fact is queued.
  wake: null,
  wakeQueued: false,
  channel: new MessageChannel(),
  // Dialogs showing, newest last.
  dialogs: [],
  pageFocused: document.hasFocus(),
  // The tooltip: its element, the element it is for, and its timer.
  tip: null,
  tipFor: null,
  tipTimer: 0,
  // A field's text before an input method began composing in it.
  composing: null,
  // The window's scale (FormPeer::SetScale).
  scale: 1,

  // The kinds of fact; the backend has the same numbers (web.h).
  KEY_DOWN: 1, KEY_UP: 2, CHAR: 3, FOCUS_IN: 4, FOCUS_OUT: 5, BOX_MOUSE_DOWN: 6,
  BOX_CLICK: 7, CLOSE: 8, ACTIVATE: 9, DEACTIVATE: 10, DIALOG_ANSWER: 11, COMPOSED: 12,
  VIEWPORT: 13,

  push: function(kind, target, other, code, flags) {
    var fact = {kind: kind, target: target | 0, other: other | 0, code: code | 0,
                flags: flags | 0};
    if (QW.running) {
      QW.now.push(fact);
      return;
    }
    QW.facts.push(fact);
    // Not from inside this event's dispatch: the whole event, its default action included (a
    // click's focus change), has happened by the time the loop takes its facts.
    if (QW.wake && !QW.wakeQueued) {
      QW.wakeQueued = true;
      QW.channel.port2.postMessage(0);
    }
  },

  // The one way the module waits: for a promise, with the listeners queueing meanwhile.
  suspend: async function(promise) {
    QW.running = false;
    try {
      return await promise;
    } finally {
      QW.running = true;
    }
  },
  waitForFact: function() {
    if (QW.facts.length) return Promise.resolve();
    return QW.suspend(new Promise(function(resolve) { QW.wake = resolve; }));
  },

  idOf: function(node) {
    for (; node && node.nodeType === 1; node = node.parentNode) {
      if (node.dataset && node.dataset.q) return node.dataset.q | 0;
    }
    return 0;
  },
  // The control an event is about: a field, a box (its label and input alike), the form.
  controlOf: function(node) {
    var id = QW.idOf(node);
    return id ? QW.el[id] : null;
  },
  isField: function(el) { return !!el && el.tagName === "INPUT" && el.type === "text"; },
  isBox: function(el) { return !!el && el.classList.contains("qw-check"); },

  // A key fact's flags (web.h).
  SHIFT_BIT: 1, CTRL_BIT: 2, ALT_BIT: 4,
  modifiers: function(e) {
    return (e.shiftKey ? QW.SHIFT_BIT : 0) | (e.ctrlKey ? QW.CTRL_BIT : 0) |
           (e.altKey ? QW.ALT_BIT : 0);
  },

  // The key as Windows names it (a virtual-key code): the key itself whatever the modifiers
  // and the layout make it type, so that Shift+1 is still the key 1.
  keyCode: function(e) {
    var code = e.code || "";
    var m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Numpad([0-9])$/.exec(code);
    if (m) return 0x60 + (m[1] | 0);
    m = /^F([0-9]+)$/.exec(code);
    if (m) return 0x6F + (m[1] | 0);
    var named = {
      Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, Escape: 27, Space: 32, PageUp: 33,
      PageDown: 34, End: 35, Home: 36, ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39,
      ArrowDown: 40, Insert: 45, Delete: 46, ShiftLeft: 16, ShiftRight: 16, ControlLeft: 17,
      ControlRight: 17, AltLeft: 18, AltRight: 18
    };
    if (named[code]) return named[code];
    // No physical key named (an on-screen keyboard, a synthetic event): the browser's own
    // code, which is Windows' where it has one (229 while an input method composes).
    return e.keyCode | 0;
  },

  // Keys whose effect in a field the layer decides: their characters meet the typed-character
  // event before the field sees them (Enter 13, Backspace 8, Escape 27, Ctrl plus a letter its
  // control character), and Tab is the layer's navigation. The browser's own handling (delete
  // backward, select all, copy, paste, undo, find) must not happen.
  layerDecides: function(vk, e) {
    if (vk === 9) return true;
    if (e.altKey || e.metaKey) return false;
    if (vk === 8 || vk === 13 || vk === 27) return true;
    return e.ctrlKey && vk >= 65 && vk <= 90;
  },

  // Every character of a text, one fact each (code points, not UTF-16 units).
  pushChars: function(target, text) {
    for (var c of text) QW.push(QW.CHAR, target, 0, c.codePointAt(0), 0);
  },

  onKeyDown: function(e) {
    QW.hideTip();
    var dialog = QW.dialogs[QW.dialogs.length - 1];
    if (dialog) {
      QW.dialogKey(dialog, e);
      return;
    }
    var el = QW.controlOf(e.target);
    if (!el || (!QW.isField(el) && !QW.isBox(el))) return;
    var vk = QW.keyCode(e);
    var flags = QW.modifiers(e);
    if (QW.isField(el) ? QW.layerDecides(vk, e) : vk === 9) {
      e.preventDefault();
    } else if (QW.isField(el) && QW.behind() && QW.editKeyOf(vk, e)) {
      // Keys came faster than the loop takes them: the field's own editing would act on this
      // one now, ahead of those still queued. It waits its turn, and the backend applies it
      // when it comes (QW.applyEditKey), as a desktop field takes keys in the order typed.
      e.preventDefault();
      flags |= QW.APPLY_EDIT_KEY;
    }
    // The key goes to the control the backend has focused, whatever element the page says.
    QW.push(QW.KEY_DOWN, 0, 0, vk, flags);
  },
  // Whether the loop has facts still to take, or is not waiting for them.
  behind: function() { return QW.facts.length > 0 || !QW.wake; },
  // The editing keys that applyEditKey knows, as a field's own editing does them: the caret's
  // keys (Shift extending the selection, Ctrl by word) and Delete. Those with Alt or a Mac's
  // Command, and the clipboard's Shift+Delete, Shift+Insert and Ctrl+Insert, stay the field's.
  editKeyOf: function(vk, e) {
    if (e.altKey || e.metaKey) return false;
    if (vk === 46) return !e.shiftKey;
    return vk >= 33 && vk <= 40;
  },
  APPLY_EDIT_KEY: 8,
  // The release goes wherever the focus is when the loop takes it (the loop decides).
  onKeyUp: function(e) {
    QW.push(QW.KEY_UP, 0, 0, QW.keyCode(e), QW.modifiers(e));
  },

  onBeforeInput: function(e) {
    var el = QW.controlOf(e.target);
    if (!QW.isField(el)) return;
    switch (e.inputType) {
      case "insertText":
      case "insertReplacementText":
        // Typed (on a keyboard of keys or on the screen): the layer decides what goes in.
        e.preventDefault();
        if (e.data) QW.pushChars(QW.idOf(el), e.data);
        else if (e.dataTransfer) QW.pushChars(QW.idOf(el), e.dataTransfer.getData("text/plain"));
        return;
      case "insertLineBreak":
      case "insertParagraph":
        e.preventDefault();
        QW.push(QW.CHAR, QW.idOf(el), 0, 13, 0);
        return;
      case "insertFromComposition":
        // WebKit commits an input method's text after the composition has ended: the field
        // has gone back to what it held (restoreComposed), and the text is typed through the
        // layer as a commit at the end of the composition is.
        e.preventDefault();
        if (QW.composing && QW.composing.el === el) return;  // onCompositionEnd types it
        if (e.data) QW.pushChars(QW.idOf(el), e.data);
        return;
      case "deleteContentBackward":
        // The Backspace key itself was cancelled on its way down; this one comes from an
        // on-screen keyboard, and its character meets the event like the key's.
        e.preventDefault();
        QW.push(QW.CHAR, QW.idOf(el), 0, 8, 0);
        return;
      default:
        // Delete, pasting or cutting from the field's own menu, its undo: the field's own.
        return;
    }
  },
  // An input method composes in the field and cannot be stopped while it does; once it
  // commits, the field goes back to what it held and the committed text is typed, character
  // by character, through the layer.
  onCompositionStart: function(e) {
    var el = QW.controlOf(e.target);
    if (!QW.isField(el)) return;
    if (el.qwBefore) {
      // The last composition's text is still to be typed: the field shows it only as the
      // input method left it. This one goes back to the same text and selection, and what
      // the loop types before it is typed there.
      QW.composing = el.qwBefore;
      el.qwBefore = null;
      return;
    }
    QW.composing = {el: el, value: el.value, start: el.selectionStart, end: el.selectionEnd,
                    backward: el.selectionDirection === "backward"};
  },
  onCompositionEnd: function(e) {
    var el = QW.controlOf(e.target);
    if (!QW.isField(el) || !QW.composing || QW.composing.el !== el) return;
    el.qwBefore = QW.composing;
    QW.composing = null;
    QW.push(QW.COMPOSED, QW.idOf(el), 0, 0, 0);
    if (e.data) QW.pushChars(QW.idOf(el), e.data);
  },
  restoreComposed: function(id) {
    var el = QW.el[id];
    if (!el || !el.qwBefore) return;
    var before = el.qwBefore;
    el.qwBefore = null;
    el.value = before.value;
    el.setSelectionRange(before.start, before.end, before.backward ? "backward" : "forward");
  },
  // What the loop edits in a field: the field itself; or, while an input method composes in
  // it, and until its committed text is typed, the text and selection that the field held
  // before and goes back to then (restoreComposed), so that what was typed before the
  // composition began takes effect before it.
  editor: function(el) {
    var before = QW.composing && QW.composing.el === el ? QW.composing : el.qwBefore;
    if (before) {
      return {
        value: before.value, start: before.start, end: before.end, backward: before.backward,
        replace: function(from, to, text) {
          before.value = before.value.slice(0, from) + text + before.value.slice(to);
          before.start = before.end = from + text.length;
          before.backward = false;
        },
        select: function(from, to, backward) {
          before.start = from;
          before.end = to;
          before.backward = backward;
        }
      };
    }
    return {
      value: el.value, start: el.selectionStart, end: el.selectionEnd,
      backward: el.selectionDirection === "backward",
      replace: function(from, to, text) {
        el.setRangeText(text, from, to, "end");
        QW.revealCaret(el);
      },
      select: function(from, to, backward) {
        el.setSelectionRange(from, to, backward ? "backward" : "forward");
      }
    };
  },

  onFocusIn: function(e) {
    var id = QW.idOf(e.target);
    var el = id && QW.el[id];
    if (el && (QW.isField(el) || QW.isBox(el)) && e.target === QW.focusable(el)) {
      QW.push(QW.FOCUS_IN, id, 0, 0, 0);
    }
  },
  onFocusOut: function(e) {
    var id = QW.idOf(e.target);
    var el = id && QW.el[id];
    if (!el || (!QW.isField(el) && !QW.isBox(el)) || e.target !== QW.focusable(el)) return;
    // Another program (tab, window) taking the focus: as on a desktop, the window hears of
    // it first, then the control loses the focus to nowhere in the window.
    if (!document.hasFocus() && QW.pageFocused) {
      QW.pageFocused = false;
      QW.push(QW.DEACTIVATE, 0, 0, 0, 0);
    }
    var to = e.relatedTarget ? QW.idOf(e.relatedTarget) : 0;
    QW.push(QW.FOCUS_OUT, id, to, 0, 0);
  },
  onWindowFocus: function(e) {
    if (e.target !== window || QW.pageFocused) return;
    QW.pageFocused = true;
    QW.push(QW.ACTIVATE, 0, 0, 0, 0);
  },
  onWindowBlur: function(e) {
    if (e.target !== window || !QW.pageFocused) return;
    QW.pageFocused = false;
    QW.push(QW.DEACTIVATE, 0, 0, 0, 0);
  },

  // The element of a control that takes the focus: a box's input, a field itself.
  focusable: function(el) {
    return QW.isBox(el) ? el.querySelector("input") : el;
  },

  onMouseDown: function(e) {
    QW.hideTip();
    var dialog = QW.dialogs[QW.dialogs.length - 1];
    if (dialog) {
      // Only the box's buttons take the focus, and only with the primary button.
      if (!(e.button === 0 && e.target.closest && e.target.closest(".qw-dialog button") &&
            dialog.contains(e.target))) {
        e.preventDefault();
      }
      return;
    }
    var el = QW.controlOf(e.target);
    // A field takes the focus and places its caret as a field does; a right click opens its
    // menu.
    if (QW.isField(el)) return;
    // Nothing else takes the focus by the mouse on its own: the focus stays where it is when
    // a panel, a label or the frame is clicked.
    e.preventDefault();
    if (QW.isBox(el) && e.button === 0) QW.push(QW.BOX_MOUSE_DOWN, QW.idOf(el), 0, 0, 0);
  },
  onClick: function(e) {
    var dialog = QW.dialogs[QW.dialogs.length - 1];
    if (dialog) {
      var button = e.target.closest && e.target.closest("button");
      if (button && dialog.contains(button)) {
        e.preventDefault();
        QW.answer(dialog, button.dataset.answer | 0);
      }
      return;
    }
    var el = QW.controlOf(e.target);
    if (QW.isBox(el)) {
      // The box changes when the layer has heard of the click (the backend sets it).
      e.preventDefault();
      QW.push(QW.BOX_CLICK, QW.idOf(el), 0, 0, 0);
      return;
    }
    var close = e.target.closest && e.target.closest(".qw-close");
    if (close && e.button === 0) {
      QW.push(QW.CLOSE, QW.idOf(close), 0, 0, 0);
    }
  },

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

  // Tooltips: a control's hint, shown a moment after the pointer comes to rest on it, under
  // the pointer; gone when the pointer leaves, a button or key goes down, or a dialog shows.
  onMouseOver: function(e) {
    var el = e.target.closest && e.target.closest("[data-hint]");
    if (el === QW.tipFor) return;
    QW.hideTip();
    if (!el || !el.dataset.hint || QW.dialogs.length) return;
    QW.tipFor = el;
    var x = e.clientX, y = e.clientY;
    QW.tipTimer = setTimeout(function() { QW.showTip(el, x, y); }, 500);
  },
  onMouseMove: function(e) {
    if (QW.tipFor && !QW.tip) {
      var el = QW.tipFor;
      clearTimeout(QW.tipTimer);
      var x = e.clientX, y = e.clientY;
      QW.tipTimer = setTimeout(function() { QW.showTip(el, x, y); }, 500);
    }
  },
  onMouseOut: function(e) {
    if (QW.tipFor && !QW.tipFor.contains(e.relatedTarget)) QW.hideTip();
  },
  showTip: function(el, x, y) {
    if (!el.isConnected || QW.dialogs.length) return;
    var tip = document.createElement("div");
    tip.className = "qw-tooltip";
    tip.setAttribute("role", "tooltip");
    tip.textContent = el.dataset.hint;
    document.body.appendChild(tip);
    // Under the pointer, kept inside the page.
    var left = Math.min(x, document.documentElement.clientWidth - tip.offsetWidth - 2);
    var top = y + 20;
    if (top + tip.offsetHeight > document.documentElement.clientHeight) {
      top = y - tip.offsetHeight - 4;
    }
    tip.style.left = Math.max(0, left) + "px";
    tip.style.top = Math.max(0, top) + "px";
    QW.tip = tip;
  },
  hideTip: function() {
    clearTimeout(QW.tipTimer);
    QW.tipTimer = 0;
    QW.tipFor = null;
    if (QW.tip) QW.tip.remove();
    QW.tip = null;
  },

  // The end of the process: the window is gone, and the page says so, with a way back.
  ended: function(status) {
    QW.hideTip();
    var root = document.getElementById("quillet") || document.body;
    root.textContent = "";
    var line = document.createElement("p");
    line.className = "qw-ended";
    line.textContent = "Quillet has ended.";
    var again = document.createElement("button");
    again.type = "button";
    again.textContent = "Start Quillet again";
    again.addEventListener("click", function() { location.reload(); });
    root.appendChild(line);
    root.appendChild(again);
    document.title = "Quillet has ended";
    document.documentElement.dataset.exitStatus = String(status);
  },

  // The look of the window, its controls, dialogs and tooltips. The layout is in pixels made
  // for an 8-point interface font: the browser's system interface font keeps that size here.
  STYLE: [
    ".qw-window{display:inline-block;vertical-align:top;text-align:left;background:#f0f0f0;",
    "color:#000;border:1px solid #8a8a8a;box-shadow:0 4px 16px rgba(0,0,0,.25);",
    "font:" + QW_FONT + ";user-select:none;-webkit-user-select:none}",
    ".qw-window[hidden]{display:none}",
    ".qw-titlebar{display:flex;align-items:center;height:" + qwScaled(26) + ";background:#fff;",
    "font:calc(9pt*var(--qw-scale,1)) " + QW_FONT_FAMILY + ";color:#000}",
    ".qw-icon{width:" + qwScaled(16) + ";height:" + qwScaled(16) + ";margin:0 " + qwScaled(7) +
    " 0 " + qwScaled(6) + ";flex:none}",
    ".qw-titlebar .qw-caption{flex:1;white-space:pre;overflow:hidden;padding-left:2px}",
    ".qw-close{position:relative;flex:none;width:" + qwScaled(40) + ";height:" + qwScaled(26) +
    ";margin:0;padding:0;border:0;background:transparent;cursor:default}",
    ".qw-close::before,.qw-close::after{content:'';position:absolute;left:" + qwScaled(14) +
    ";top:" + qwScaled(12) + ";width:" + qwScaled(12) + ";height:" + qwScaled(1) +
    ";background:#000;transform:rotate(45deg)}",
    ".qw-close::after{transform:rotate(-45deg)}",
    ".qw-close:hover{background:#e81123}",
    ".qw-close:hover::before,.qw-close:hover::after{background:#fff}",
    ".qw-client{position:relative;overflow:hidden}",
    ".qw-panel{position:absolute;overflow:hidden;box-shadow:inset 1px 1px #fff,",
    "inset -1px -1px #a0a0a0}",
    ".qw-label{position:absolute;white-space:pre}",
    ".qw-field{position:absolute;box-sizing:border-box;margin:0;padding:0 " + qwScaled(3) + ";",
    "border:1px solid #7a7a7a;border-radius:0;background:#fff;color:#000;font:inherit;",
    "outline:none;user-select:text;-webkit-user-select:text}",
    ".qw-field:focus{border-color:#0078d7}",
    ".qw-check{position:absolute;display:flex;align-items:center;white-space:pre}",
    ".qw-check input{appearance:none;-webkit-appearance:none;flex:none;box-sizing:border-box;",
    "width:" + qwScaled(13) + ";height:" + qwScaled(13) + ";margin:0 " + qwScaled(5) +
    " 0 0;border:1px solid #333;border-radius:0;",
    "background:#fff}",
    ".qw-check input:checked{background:#fff url(\"data:image/svg+xml,",
    "%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 9 9'%3E%3Cpath d='M1 4.5l2.5 2.5",
    " 4.5-5.5' fill='none' stroke='%23000' stroke-width='1.6'/%3E%3C/svg%3E\") center/" +
    qwScaled(9),
    " no-repeat}",
    ".qw-check input:focus{outline:none}",
    ".qw-check input:focus-visible+.qw-caption{outline:1px dotted #000}",
    ".qw-veil{position:fixed;inset:0;z-index:10;display:flex;align-items:center;",
    "justify-content:center}",
    ".qw-dialog{min-width:240px;max-width:min(480px,calc(100vw - 16px));background:#fff;",
    "text-align:left;",
    "color:#000;border:1px solid #8a8a8a;box-shadow:0 4px 24px rgba(0,0,0,.35);",
    "font:9pt system-ui,sans-serif;user-select:none;-webkit-user-select:none}",
    ".qw-dialog .qw-caption{flex:1;padding-left:8px;white-space:pre;overflow:hidden}",
    ".qw-dialog-body{display:flex;gap:12px;align-items:flex-start;padding:18px 16px}",
    ".qw-dialog-text{white-space:pre-wrap;overflow-wrap:anywhere;max-height:40vh;",
    "overflow:auto;padding-top:1px}",
    ".qw-error-icon{position:relative;flex:none;width:32px;height:32px;border-radius:50%;",
    "background:#e81123}",
    ".qw-error-icon::before,.qw-error-icon::after{content:'';position:absolute;left:8px;",
    "top:15px;width:16px;height:2px;background:#fff;transform:rotate(45deg)}",
    ".qw-error-icon::after{transform:rotate(-45deg)}",
    ".qw-buttons{display:flex;justify-content:flex-end;gap:8px;padding:10px 12px;",
    "background:#f0f0f0;border-top:1px solid #dfdfdf}",
    ".qw-buttons button{min-width:75px;height:23px;margin:0;font:inherit;color:#000;",
    "background:#e1e1e1;border:1px solid #adadad;border-radius:0}",
    ".qw-buttons button:focus{border-color:#0078d7;outline:1px dotted #000;",
    "outline-offset:-4px}",
    ".qw-tooltip{position:fixed;z-index:20;padding:2px 4px;background:#ffffe1;color:#000;",
    "border:1px solid #767676;box-shadow:1px 1px 3px rgba(0,0,0,.3);",
    "font:" + QW_FONT + ";text-align:left;white-space:pre;pointer-events:none}"
  ].join(""),
  // The title bar's icon: 16 of the page's pixels, drawn for 1 to 4 device pixels to each.
  iconUrl: "quillet-16.png",
  iconSrcset: "quillet-16.png 16w, quillet-24.png 24w, quillet-32.png 32w, quillet-48.png 48w," +
      " quillet-64.png 64w",

  initialize: function() {
    QW.facts = [];
    QW.now = [];
    QW.pageFocused = document.hasFocus();
    if (QW.styled) return;
    QW.styled = true;
    // A style sheet made by the script, not a style element: a page whose policy admits only
    // its own files' styles (index.html) takes it as it takes any style set from its script.
    if (window.CSSStyleSheet && "adoptedStyleSheets" in document) {
      var sheet = new CSSStyleSheet();
      sheet.replaceSync(QW.STYLE);
      document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
      return;
    }
    var style = document.createElement("style");
    style.textContent = QW.STYLE;
    document.head.appendChild(style);
  },

  // A string of the module's memory (UTF-8, NUL characters kept).
  str: function(ptr, length) {
    return new TextDecoder().decode(HEAPU8.subarray(ptr, ptr + length));
  },
  // The layer's line breaks ("\r\n") as the page shows them.
  lines: function(text) { return text.split("\r\n").join("\n"); },
  // Where an element shows its caption, and where its children stand.
  caption: function(el) { return el.qwCaption || el; },
  area: function(id) {
    var el = QW.el[id];
    return el.qwArea || el;
  },
  // The width a caption takes in the window's font, in whole pixels. Measured on a canvas in
  // the font the style names, so that no element's style has to be worked out for it: asking
  // an element would make the browser work out the style of the whole page, again after every
  // element added.
  // Each caption is measured once in each font: the window measures its boxes' captions again
  // as it lays itself out, and setting a canvas's font costs more than the measuring.
  textWidth: function(text) {
    var font = QW_FONT_POINTS * QW.scale + "pt " + QW_FONT_FAMILY;
    if (font !== QW.measuredFont) {
      QW.measuredFont = font;
      QW.measured = new Map();
      var context = QW.measuring ||
          (QW.measuring = document.createElement("canvas").getContext("2d"));
      context.font = font;
    }
    var width = QW.measured.get(text);
    if (width === undefined) {
      width = Math.ceil(QW.measuring.measureText(text).width);
      QW.measured.set(text, width);
    }
    return width;
  },
  measuring: null,
  measuredFont: "",
  measured: null,
  // The window at a scale: its font, its frame (the style's --qw-scale), the title bar's icon.
  scaleWindow: function(el, scale) {
    QW.scale = scale;
    el.style.setProperty("--qw-scale", String(scale));
    el.style.fontSize = QW_FONT_POINTS * scale + "pt";
    var icon = el.querySelector(".qw-icon");
    if (icon) icon.sizes = 16 * scale + "px";
  },
  // The scale at which a window of a client area this size, in the description's pixels,
  // fits the viewport with its frame and a margin: below 1 where the viewport is smaller, on
  // a phone or a tablet (a touch screen as the primary pointer); never below 1 on a desktop
  // (a mouse, or no pointer at all), whose browser window the user sizes, and whose page
  // scrolls. The page's style gives the same margin.
  MARGIN: 8,
  fitFactor: function(width, height) {
    if (!matchMedia("(pointer: coarse)").matches) return 1;
    var across = (document.documentElement.clientWidth - 2 * QW.MARGIN - 2) / width;
    var down = (window.innerHeight - 2 * QW.MARGIN - 2) / (height + 26);
    return Math.max(0.25, Math.min(1, across, down));
  },
  // The viewport changed (a phone turned, a window resized): one fact, however many events.
  onResize: function() {
    var last = QW.facts[QW.facts.length - 1];
    if (!last || last.kind !== QW.VIEWPORT) QW.push(QW.VIEWPORT, 0, 0, 0, 0);
  },
  // What a field does with a character the layer handed back: Backspace deletes the selection
  // or the character before the caret, other control characters do nothing, the rest replaces
  // the selection.
  typeInto: function(el, c) {
    if (!el) return;
    var field = QW.editor(el);
    var start = field.start;
    var end = field.end;
    if (c === 8) {
      if (start === end && start > 0) {
        var low = field.value.charCodeAt(start - 1);
        start -= low >= 0xDC00 && low <= 0xDFFF && start > 1 ? 2 : 1;
      }
      field.replace(start, end, "");
    } else if (c >= 32 && c !== 127) {
      field.replace(start, end, String.fromCodePoint(c));
    }
  },
  // An editing key that waited its turn (onKeyDown), as the field's own editing does it.
  applyEditKey: function(el, vk, flags) {
    if (!el) return;
    var field = QW.editor(el);
    var text = field.value;
    var start = field.start, end = field.end;
    var anchor = field.backward ? end : start, head = field.backward ? start : end;
    var shift = (flags & QW.SHIFT_BIT) !== 0, ctrl = (flags & QW.CTRL_BIT) !== 0;
    var word = function(from, step) {
      // To the start of the word before, or past the end of the word after (Windows: to the
      // start of the next word).
      var i = from;
      var blank = function(j) { return /\s/.test(text.charAt(j)); };
      if (step < 0) {
        while (i > 0 && blank(i - 1)) --i;
        while (i > 0 && !blank(i - 1)) --i;
      } else if (/^Win/.test(navigator.platform)) {
        while (i < text.length && !blank(i)) ++i;
        while (i < text.length && blank(i)) ++i;
      } else {
        while (i < text.length && blank(i)) ++i;
        while (i < text.length && !blank(i)) ++i;
      }
      return i;
    };
    var pair = function(i, step) {
      // One character, a surrogate pair counting as one.
      var j = i + step;
      var c = text.charCodeAt(step < 0 ? j : i);
      if (step < 0 && j > 0 && c >= 0xDC00 && c <= 0xDFFF) --j;
      if (step > 0 && j < text.length && c >= 0xD800 && c <= 0xDBFF) ++j;
      return Math.max(0, Math.min(text.length, j));
    };
    var to;
    switch (vk) {
      case 46:  // Delete: the selection, else the character (word, with Ctrl) after the caret
        if (start === end) end = ctrl ? word(start, 1) : pair(start, 1);
        field.replace(start, end, "");
        return;
      case 33: case 36: case 38: to = 0; break;  // Page Up, Home, Up
      case 34: case 35: case 40: to = text.length; break;  // Page Down, End, Down
      case 37:
        to = ctrl ? word(head, -1) : !shift && start !== end ? start : pair(head, -1);
        break;
      case 39:
        to = ctrl ? word(head, 1) : !shift && start !== end ? end : pair(head, 1);
        break;
      default:
        return;
    }
    if (shift) {
      field.select(Math.min(anchor, to), Math.max(anchor, to), to < anchor);
    } else {
      field.select(to, to, false);
    }
  },
  hideDialog: function(id) {
    var i = QW.dialogs.findIndex(function(d) { return (d.dataset.dialog | 0) === id; });
    if (i < 0) return;
    QW.dialogs.splice(i, 1)[0].parentNode.remove();
  },
  // After typing, the caret stays in sight in a field narrower than its text.
  revealCaret: function(el) {
    if (document.activeElement !== el) return;
    var end = el.selectionEnd;
    el.setSelectionRange(end, end);
  },

  listen: function() {
    var on = function(type, f) { document.addEventListener(type, f, true); };
    on("keydown", QW.onKeyDown);
    on("keyup", QW.onKeyUp);
    on("beforeinput", QW.onBeforeInput);
    on("compositionstart", QW.onCompositionStart);
    on("compositionend", QW.onCompositionEnd);
    on("focusin", QW.onFocusIn);
    on("focusout", QW.onFocusOut);
    on("mousedown", QW.onMouseDown);
    on("click", QW.onClick);
    on("mouseover", QW.onMouseOver);
    on("mousemove", QW.onMouseMove);
    on("mouseout", QW.onMouseOut);
    // Nothing to drag out of the window or drop into a field.
    on("dragstart", function(e) { e.preventDefault(); });
    on("drop", function(e) { e.preventDefault(); });
    window.addEventListener("focus", QW.onWindowFocus, true);
    window.addEventListener("blur", QW.onWindowBlur, true);
    window.addEventListener("resize", QW.onResize);
    QW.channel.port1.onmessage = function() {
      QW.wakeQueued = false;
      var wake = QW.wake;
      QW.wake = null;
      if (wake) wake();
    };
  }
};
QW.listen();
// The window's font made ready now, while the module compiles: the first text measured or laid
// out in a font takes longer than all the others together.
QW.textWidth("Quillet");
