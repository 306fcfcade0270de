// The page side of the web backend: the loop's facts and the events that all controls share
// (this file), then a file for each kind of control, beside the C++ file of its peer (form.js,
// panel.js, static_text.js, edit.js, check_box.js, message_box.js) and one for the tooltips
// (tooltip.js). The build joins them in that order into page.js, the one script linked in
// front of the module's own JavaScript (src/widgets/web/CMakeLists.txt).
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
//
// The page comes with the window already in it, in its start state (index.html, made at build
// time by running the window's start as here). The peers take those elements over, by number,
// in place of making them (QW.adopt); what the user did to them before, which the page held
// with its default action (src/app/web/hold.js), is replayed here one event at a time, each
// when the loop has handled what the one before brought (QW.replayHeld).

// The window's font (its size and family in page/fit.js).
var QW_FONT = QW_FONT_POINTS + "pt " + QW_FONT_FAMILY;
// The colours the page draws in: the system's, in the light or dark palette of the scheme the
// page is shown in (quillet.css asks for both), and the user's own under forced colours. The
// window's greys are the page's ground (Canvas) with a share of its text colour (CanvasText)
// mixed in, as a desktop's face and lines are: each named by the grey it is on a white ground
// under black text (qwGrey(240) is #f0f0f0 there), and as far from the ground in a dark
// palette. (ButtonFace does not serve: WebKitGTK keeps it silver in a dark palette, under
// white ButtonText.) The fields are Field and FieldText.
var qwGrey = function(light) {
  return "color-mix(in srgb,Canvas " + (light / 2.55).toFixed(2) + "%,CanvasText)";
};
var QW_FACE = qwGrey(240);
// The focused field's and button's edge, for a light and a dark face.
var QW_FOCUS = "light-dark(#0078d7,#99ebff)";
// A raised bevel: its light edge and its dark one (the ground itself where that is the
// lightest, or the darkest).
var QW_BEVEL_LIGHT = "light-dark(Canvas," + qwGrey(180) + ")";
var QW_BEVEL_DARK = "light-dark(" + qwGrey(160) + ",Canvas)";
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
  pageFocused: document.hasFocus(),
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
    if (!QW.takenOver) QW.takeOver();
    QW.replayHeld();
    if (QW.facts.length) return Promise.resolve();
    return QW.suspend(new Promise(function(resolve) { QW.wake = resolve; }));
  },

  // The program is running and waits for its first fact: the window the page came with is
  // the program's (what it did not take over goes), and the page says so.
  takenOver: false,
  takeOver: function() {
    QW.takenOver = true;
    var root = document.getElementById("quillet");
    if (root) {
      root.querySelectorAll("[data-q]").forEach(function(el) {
        if (QW.el[el.dataset.q | 0] !== el) el.remove();
      });
    }
    document.documentElement.dataset.takenOver = "true";
    if (window.QW_HELD) QW_HELD.taken = true;
  },

  // The element of the control numbered id that the page came with, if it is of that kind:
  // its children, attributes and texts are what this control's peer makes, and the peer sets
  // what it shows over them as it does over an element of its own.
  adopt: function(id, className) {
    var root = QW.takenOver ? null : document.getElementById("quillet");
    var el = root && root.querySelector('[data-q="' + id + '"]');
    if (!el || !el.classList.contains(className) || QW.el[id] === el) return null;
    // The focus the page gave it, which no event has told the backend of.
    if (QW.focusable(el) === document.activeElement) QW.unannounced = document.activeElement;
    return el;
  },
  unannounced: null,
  // A control's element: the one the page came with, or a new one made by fill, in the
  // parent's client area.
  make: function(id, parent, tag, className, fill) {
    var el = QW.adopt(id, className);
    if (!el) {
      el = document.createElement(tag);
      el.className = className;
      el.dataset.q = id;
      if (fill) fill(el);
      QW.area(parent).appendChild(el);
    }
    QW.el[id] = el;
    return el;
  },
  // The focus to a control. The element the page came with focused has it already, and the
  // browser reports no change: the backend hears of it as the browser reports a focus given.
  focusControl: function(el) {
    var target = QW.focusable(el);
    if (target === QW.unannounced && target === document.activeElement) {
      QW.unannounced = null;
      if (document.hasFocus()) QW.onFocusIn({target: target});
      return;
    }
    QW.unannounced = null;
    target.focus({preventScroll: true});
  },

  // The events the page held (hold.js), replayed through the listeners here, in the order
  // they came, while the loop has nothing else to take: keys go to the element with the focus
  // now, as they would have had they come now; and what the browser would have done by
  // itself, which the page held back, is done here where the listeners leave it to the
  // browser (a character typed, a field focused by the mouse, a box clicked by Space).
  replayHeld: function() {
    var held = window.QW_HELD;
    if (!held || !held.events.length) return;
    var running = QW.running;
    QW.running = false;  // what the replay brings is queued as the browser's facts are
    try {
      while (held.events.length && !QW.facts.length) QW.replay(held.events.shift());
    } finally {
      QW.running = running;
    }
  },
  replay: function(h) {
    var e = Object.assign({}, h, {
      defaultPrevented: false,
      preventDefault: function() { e.defaultPrevented = true; },
      stopPropagation: function() {}
    });
    var field = function(target) {
      var el = QW.controlOf(target);
      return QW.isField(el) ? el : null;
    };
    switch (h.type) {
      case "keydown":
        e.target = document.activeElement || document.body;
        QW.onKeyDown(e);
        // A character key's text, as the browser types it (its beforeinput).
        if (!e.defaultPrevented && field(e.target) && !e.ctrlKey && !e.metaKey &&
            !e.isComposing && [...e.key].length === 1) {
          QW.onBeforeInput({type: "beforeinput", inputType: "insertText", data: e.key,
                            target: e.target, preventDefault: function() {}});
        }
        return;
      case "keyup":
        e.target = document.activeElement || document.body;
        QW.onKeyUp(e);
        // Space released on a box or a button clicks it.
        if (e.key === " " && (e.target.type === "checkbox" || e.target.tagName === "BUTTON")) {
          QW.onClick({type: "click", target: e.target, button: 0, preventDefault: function() {}});
        }
        return;
      case "beforeinput": {
        QW.onBeforeInput(e);
        var el = field(e.target);
        // Deleting from the field's own menu, or cutting: the field's own (an input method's
        // deleting is its composition's).
        var own = /^delete(Content|ContentForward|ByCut)$/.test(e.inputType);
        if (!e.defaultPrevented && el && own) {
          var f = QW.editor(el);
          if (f.start !== f.end) f.replace(f.start, f.end, "");
        }
        return;
      }
      case "paste": {
        // Pasting from the field's own menu: the field's own, over its selection.
        var pasted = field(e.target);
        if (pasted && e.text) {
          var p = QW.editor(pasted);
          p.replace(p.start, p.end, e.text);
        }
        return;
      }
      case "mousedown": {
        QW.onMouseDown(e);
        // A field takes the focus by the primary button.
        var clicked = field(e.target);
        if (!e.defaultPrevented && clicked && e.button === 0) {
          clicked.focus({preventScroll: true});
        }
        return;
      }
      case "click":
        QW.onClick(e);
        return;
      case "compositionstart":
        // An input method's composing cannot be held: what it showed meanwhile is gone (the
        // program set the field's text as it took over), and its composition begins on the
        // field as it is now, as it would have had it begun now.
        QW.onCompositionStart(e);
        return;
      case "compositionend":
        QW.onCompositionEnd(e);
        return;
      default:
        return;  // the rest has no effect of its own here (a release, a double click, a drag)
    }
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

  // A key going down: the key fact, where a field or a box has the focus; the page's own
  // handling of the key cancelled where the control's file says (QW.fieldKeyDown,
  // QW.boxKeyDown). While a dialog shows, the dialog takes the keys (QW.dialogKey).
  onKeyDown: function(e) {
    QW.hideTip();
    var dialog = QW.topDialog();
    if (dialog) {
      QW.dialogKey(dialog, e);
      return;
    }
    var el = QW.controlOf(e.target);
    var vk = QW.keyCode(e);
    var flags = QW.modifiers(e);
    if (QW.isField(el)) {
      flags = QW.fieldKeyDown(e, vk, flags);
    } else if (QW.isBox(el)) {
      QW.boxKeyDown(e, vk);
    } else {
      return;
    }
    // The key goes to the control the backend has focused, whatever element the page says.
    QW.push(QW.KEY_DOWN, 0, 0, vk, flags);
  },
  // Ctrl plus a letter, without Alt or a Mac's Command: the layer's in every control (its
  // character is a control character the typed-character event meets), never the browser's
  // shortcut.
  isCtrlLetter: function(vk, e) {
    return e.ctrlKey && !e.altKey && !e.metaKey && vk >= 65 && vk <= 90;
  },
  // The release goes wherever the focus is when the loop takes it (the loop decides).
  onKeyUp: function(e) {
    QW.push(QW.KEY_UP, 0, 0, QW.keyCode(e), QW.modifiers(e));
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
    var dialog = QW.topDialog();
    if (dialog) {
      QW.dialogMouseDown(dialog, e);
      return;
    }
    var el = QW.controlOf(e.target);
    // A field takes the focus and places its caret as a field does; a right click opens its
    // menu.
    if (QW.isField(el)) return;
    // Nothing else takes the focus by the mouse on its own: the focus stays where it is when
    // a panel, a label or the frame is clicked.
    e.preventDefault();
    if (QW.isBox(el)) QW.boxMouseDown(el, e);
  },
  onClick: function(e) {
    var dialog = QW.topDialog();
    if (dialog) {
      QW.dialogClick(dialog, e);
      return;
    }
    var el = QW.controlOf(e.target);
    if (QW.isBox(el)) {
      QW.boxClick(el, e);
      return;
    }
    QW.formClick(e);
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

  // The look of the window, its controls, dialogs and tooltips: each file adds the rules for
  // the elements it makes (QW.addStyle), in the order the files are joined. The layout is in
  // pixels made for an 8-point interface font: the browser's system interface font keeps that
  // size here.
  STYLE: "",
  addStyle: function(rules) { QW.STYLE += rules.join(""); },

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
  // The controls whose caption is drawn within their width: labels and boxes (QW.fitText).
  fitsText: function(el) { return QW_FIT.fits(el); },
  area: function(id) {
    var el = QW.el[id];
    return el.qwArea || el;
  },

  // A listener for every element of the page, in the capture phase, ahead of the elements' own
  // handling. Each control's file listens for the events that only its controls have.
  on: function(type, f) { document.addEventListener(type, f, true); },
  listen: function() {
    QW.on("keydown", QW.onKeyDown);
    QW.on("keyup", QW.onKeyUp);
    QW.on("focusin", QW.onFocusIn);
    QW.on("focusout", QW.onFocusOut);
    QW.on("mousedown", QW.onMouseDown);
    QW.on("click", QW.onClick);
    // Nothing to drag out of the window or drop into a field.
    QW.on("dragstart", function(e) { e.preventDefault(); });
    QW.on("drop", function(e) { e.preventDefault(); });
    window.addEventListener("focus", QW.onWindowFocus, true);
    window.addEventListener("blur", QW.onWindowBlur, true);
    QW.channel.port1.onmessage = function() {
      QW.wakeQueued = false;
      var wake = QW.wake;
      QW.wake = null;
      if (wake) wake();
    };
  }
};
QW.listen();
