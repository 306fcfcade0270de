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
  // to that). Measured on a canvas in the font the style names, so that no element's style
  // has to be worked out for it: asking an element would make the browser work out the style
  // of the whole page, again after every element added. Each caption is measured once in each
  // font (the window measures its boxes' captions again as it lays itself out, and setting a
  // canvas's font costs more than the measuring).
  textWidth: function(text) {
    var width = QW.widthsOf(text);
    return Math.ceil(Math.min(width[0], width[1]));
  },
  // A text's width in the window's font [as drawn, as designed]. As drawn, each glyph's
  // advance is what the font's rasteriser makes of it at the window's size: rounded to whole
  // pixels under full hinting (WebKitGTK's, and a desktop's set so), which makes a line of 50
  // characters 20 pixels wider than the pixel layout has room for. As designed: measured at
  // a hundred times the size, where rounding changes nothing that shows, and scaled down.
  widthsOf: function(text) {
    var points = QW_FONT_POINTS * QW.scale;
    var font = points + "pt " + QW_FONT_FAMILY;
    if (font !== QW.measuredFont) {
      QW.measuredFont = font;
      QW.measured = new Map();
      if (!QW.measuring) {
        QW.measuring = document.createElement("canvas").getContext("2d");
        QW.measuringLarge = document.createElement("canvas").getContext("2d");
      }
      QW.measuring.font = font;
      QW.measuringLarge.font = points * 100 + "pt " + QW_FONT_FAMILY;
    }
    var width = QW.measured.get(text);
    if (width === undefined) {
      width = [QW.measuring.measureText(text).width,
               QW.measuringLarge.measureText(text).width / 100];
      QW.measured.set(text, width);
    }
    return width;
  },
  // A caption or a label that its font draws wider than it is designed, or than room (the
  // control's width, less a box's square and gap, where it has one), is drawn narrower by as
  // much: its letters closer by an even share of the difference, where the font's hinting has
  // widened them. The same in every engine and under every hinting, and nothing changes where
  // the text fits.
  fitText: function(el, room) {
    if (QW.isBox(el)) room -= 18 * QW.scale;
    var caption = QW.caption(el);
    var text = caption.textContent;
    var width = QW.widthsOf(text);
    var fit = Math.min(width[1], room > 0 ? room : Infinity);
    var spacing = width[0] > fit && text.length ? (fit - width[0]) / text.length : 0;
    caption.style.letterSpacing = spacing ? spacing.toFixed(3) + "px" : "";
  },
  measuring: null,
  measuringLarge: null,
  measuredFont: "",
  measured: null
});
// The window's font made ready now, while the module compiles: the first text measured or laid
// out in a font takes longer than all the others together.
QW.textWidth("Quillet");
