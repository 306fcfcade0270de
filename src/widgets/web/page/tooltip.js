// Tooltips: a control's hint (ElementPeer's SetHint, web.h), under the pointer.
QW.addStyle([
  ".qw-tooltip{position:fixed;z-index:20;padding:2px 4px;background:light-dark(#ffffe1," +
  qwGrey(225) + ");color:CanvasText;border:1px solid " + qwGrey(118) + ";",
  "box-shadow:1px 1px 3px rgba(0,0,0,.3);",
  "font:" + QW_FONT + ";text-align:left;white-space:pre;pointer-events:none}"
]);
Object.assign(QW, {
  // The tooltip: its element, the element it is for, and its timer.
  tip: null,
  tipFor: null,
  tipTimer: 0,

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
  }
});
QW.on("mouseover", QW.onMouseOver);
QW.on("mousemove", QW.onMouseMove);
QW.on("mouseout", QW.onMouseOut);
