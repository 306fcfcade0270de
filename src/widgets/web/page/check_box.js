// A check box (check_box.cpp): the box and its caption in one label, the box on the left. The
// box changes only when the backend says so (QW.boxClick cancels the browser's own toggle): a
// user's click is a fact the layer hears first.
QW.addStyle([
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
  ".qw-check input:focus-visible+.qw-caption{outline:1px dotted #000}"
]);
Object.assign(QW, {
  isBox: function(el) { return !!el && el.classList.contains("qw-check"); },
  // Tab is the layer's navigation, and Ctrl plus a letter the layer's as in a field: the
  // browser's own shortcut for it (reload, print, find) would take the user's values away.
  boxKeyDown: function(e, vk) {
    if (vk === 9 || QW.isCtrlLetter(vk, e)) e.preventDefault();
  },
  // The box takes the focus when the layer says so, on the primary button's press.
  boxMouseDown: function(el, e) {
    if (e.button === 0) QW.push(QW.BOX_MOUSE_DOWN, QW.idOf(el), 0, 0, 0);
  },
  boxClick: function(el, e) {
    // The box changes when the layer has heard of the click (the backend sets it).
    e.preventDefault();
    QW.push(QW.BOX_CLICK, QW.idOf(el), 0, 0, 0);
  },
  // The width a caption takes in the window's font, in whole pixels. Measured on a canvas in
  // the font the style names, so that no element's style has to be worked out for it: asking
  // an element would make the browser work out the style of the whole page, again after every
  // element added. Each caption is measured once in each font (the window measures its boxes'
  // captions again as it lays itself out, and setting a canvas's font costs more than the
  // measuring).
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
  measured: null
});
// The window's font made ready now, while the module compiles: the first text measured or laid
// out in a font takes longer than all the others together.
QW.textWidth("Quillet");
