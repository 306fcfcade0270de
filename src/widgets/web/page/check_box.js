// A check box (check_box.cpp): the box and its caption in one label, the box on the left. The
// box changes only when the backend says so (QW.boxClick cancels the browser's own toggle): a
// user's click is a fact the layer hears first.
// One stroke of the check mark, 1.6 units wide: the diagonal through the middle of a gradient
// towards the given corner, in a rectangle of its own (left, top, width, height in units),
// softened by a third of a pixel on each side as a drawn line is. In the field's text colour of
// the scheme the page is shown in.
var qwStroke = function(towards, left, top, width, height) {
  var at = function(side, soft) {
    return "calc(50% " + side + " (" + qwScaled(0.8) + " " + soft + " 0.3px))";
  };
  return "linear-gradient(" + towards + ",transparent " + at("-", "+") + ",FieldText " +
         at("-", "-") + ",FieldText " + at("+", "-") + ",transparent " + at("+", "+") + ") " +
         qwScaled(left) + " " + qwScaled(top) + "/" + qwScaled(width) + " " +
         qwScaled(height) + " no-repeat";
};
QW.addStyle([
  ".qw-check{position:absolute;display:flex;align-items:center;white-space:pre}",
  ".qw-check input{appearance:none;-webkit-appearance:none;flex:none;box-sizing:border-box;",
  "width:" + qwScaled(13) + ";height:" + qwScaled(13) + ";margin:0 " + qwScaled(5) +
  " 0 0;border:1px solid color-mix(in srgb,Field 20%,FieldText);border-radius:0;",
  "background:Field}",
  // The check mark: a stroke from (2, 5.5) down to (4.5, 8) and one from there up to (9, 2.5),
  // in units from the box's inner corner, each the diagonal of a rectangle of its own that
  // reaches half the stroke's width beyond its ends. Drawn, not an image: a picture in SVG
  // is a document of its own, made as the window is first styled (about 4 ms of the start).
  ".qw-check input:checked{background:" + qwStroke("to top right", 1.43, 4.93, 3.64, 3.64) +
  "," + qwStroke("to bottom right", 3.99, 1.88, 5.52, 6.74) + ",Field}",
  ".qw-check input:focus{outline:none}",
  ".qw-check input:focus-visible+.qw-caption{outline:1px dotted CanvasText}",
  // Forced colours (a high-contrast theme) drop every background image, the mark among them:
  // the engine's own box then, which draws its mark in the theme's colours, at the same size.
  "@media (forced-colors:active){.qw-check input{appearance:auto;-webkit-appearance:checkbox;",
  "border:0;background:none}}"
]);
Object.assign(QW, {
  // The box, or the one the page came with (QW.adopt).
  makeBox: function(id, parent) {
    var el = QW.make(id, parent, "label", "qw-check", function(el) {
      var box = document.createElement("input");
      box.type = "checkbox";
      var caption = document.createElement("span");
      caption.className = "qw-caption";
      el.appendChild(box);
      el.appendChild(caption);
    });
    el.qwCaption = el.querySelector(".qw-caption");
  },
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
  // The width a caption takes in the window's font, in whole pixels: as its font draws it, or
  // as the font's design has it where the drawing is wider (QW.fitText then narrows the text
  // to that).
  textWidth: function(text) {
    var width = QW_FIT.widthsOf(text, QW.scale);
    return Math.ceil(Math.min(width[0], width[1]));
  },
  // A label's or a box's caption drawn within width, the control's (page/fit.js).
  fitText: function(el, width) {
    QW_FIT.fit(el, width, QW.scale);
  }
});
// The window's font made ready now, while the module compiles: the first text measured or laid
// out in a font takes longer than all the others together.
QW.textWidth("Quillet");
