// A single-line field (edit.cpp). What is typed into it goes to the layer first: every
// character (Enter, Backspace and Escape among them), an input method's text once it is
// committed; the backend types what the layer gives back (QW.typeInto). Keys that come faster
// than the loop takes them keep their order (QW.fieldKeyDown, QW.applyEditKey).
QW.addStyle([
  ".qw-field{position:absolute;box-sizing:border-box;margin:0;padding:0 " + qwScaled(3) + ";",
  "border:1px solid " + qwGrey(122) + ";border-radius:0;background:Field;color:FieldText;",
  "font:inherit;",
  "outline:none;user-select:text;-webkit-user-select:text}",
  ".qw-field:focus{border-color:" + QW_FOCUS + "}",
  // Forced colours make every other colour the theme's: the focus is then a ring two pixels
  // wide in the field's text colour.
  "@media (forced-colors:active){.qw-field:focus{border-color:FieldText;",
  "outline:1px solid FieldText;outline-offset:-2px}}"
]);
Object.assign(QW, {
  // The field, or the one the page came with (QW.adopt): right-aligned or not, asking
  // on-screen keyboards for digits where it is numeric.
  makeField: function(id, parent, right, numeric) {
    var el = QW.make(id, parent, "input", "qw-field", function(el) {
      el.type = "text";
      el.autocomplete = "off";
      el.spellcheck = false;
      el.setAttribute("autocapitalize", "off");
      el.setAttribute("autocorrect", "off");
      if (numeric) el.inputMode = "numeric";
    });
    el.style.textAlign = right ? "right" : "left";
  },
  // A field's text before an input method began composing in it.
  composing: null,
  isField: function(el) { return !!el && el.tagName === "INPUT" && el.type === "text"; },

  // Keys whose effect in a field the layer decides: their characters meet the typed-character
  // event before the field sees them (Enter 13, Backspace 8, Escape 27, Ctrl plus a letter its
  // control character), and Tab is the layer's navigation. The browser's own handling (delete
  // backward, select all, copy, paste, undo, find) must not happen.
  layerDecides: function(vk, e) {
    if (vk === 9) return true;
    if (e.altKey || e.metaKey) return false;
    if (vk === 8 || vk === 13 || vk === 27) return true;
    return QW.isCtrlLetter(vk, e);
  },

  // Every character of a text, one fact each (code points, not UTF-16 units).
  pushChars: function(target, text) {
    for (var c of text) QW.push(QW.CHAR, target, 0, c.codePointAt(0), 0);
  },

  // A key going down in a field: the field's own handling of it cancelled where the layer
  // decides, or where the key must wait its turn; the key fact's flags.
  fieldKeyDown: function(e, vk, flags) {
    if (QW.layerDecides(vk, e)) {
      e.preventDefault();
    } else if (QW.behind() && QW.editKeyOf(vk, e)) {
      // Keys came faster than the loop takes them: the field's own editing would act on this
      // one now, ahead of those still queued. It waits its turn, and the backend applies it
      // when it comes (QW.applyEditKey), as a desktop field takes keys in the order typed.
      e.preventDefault();
      flags |= QW.APPLY_EDIT_KEY;
    }
    return flags;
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
  // After typing, the caret stays in sight in a field narrower than its text.
  revealCaret: function(el) {
    if (document.activeElement !== el) return;
    var end = el.selectionEnd;
    el.setSelectionRange(end, end);
  }
});
QW.on("beforeinput", QW.onBeforeInput);
QW.on("compositionstart", QW.onCompositionStart);
QW.on("compositionend", QW.onCompositionEnd);
