// The window's font, and its captions fitted to their controls under every font hinting. First
// in page.js, for the peers; and also in the page itself, right after the window that the page
// comes with (make_page.py puts it there), where it fits that window's captions before the
// first paint, as the peers fit them again when they take the window over: the same widths
// before and after.

// The window's font, in its style and where captions are measured: its size at a scale of 1,
// in points.
var QW_FONT_POINTS = 8;
var QW_FONT_FAMILY = "system-ui,sans-serif";
// A check box's square and the gap after it, at a scale of 1, in pixels: the room of its
// caption is the box's width less these.
var QW_BOX_SQUARE = 18;

var QW_FIT = {
  // A text's width in the window's font at scale [as drawn, as designed]. As drawn, each
  // glyph's advance is what the font's rasteriser makes of it at the window's size: rounded to
  // whole pixels under full hinting (WebKitGTK's, and a desktop's set so), which makes a line
  // of 50 characters 20 pixels wider than the pixel layout has room for. As designed: measured
  // at a hundred times the size, where rounding changes nothing that shows, and scaled down.
  // Measured on a canvas in the font the style names, so that no element's style has to be
  // worked out for it; each text once in each font (setting a canvas's font costs more than
  // the measuring).
  widthsOf: function(text, scale) {
    var points = QW_FONT_POINTS * scale;
    var font = points + "pt " + QW_FONT_FAMILY;
    if (font !== QW_FIT.measuredFont) {
      QW_FIT.measuredFont = font;
      QW_FIT.measured = new Map();
      if (!QW_FIT.measuring) {
        QW_FIT.measuring = document.createElement("canvas").getContext("2d");
        QW_FIT.measuringLarge = document.createElement("canvas").getContext("2d");
      }
      QW_FIT.measuring.font = font;
      QW_FIT.measuringLarge.font = points * 100 + "pt " + QW_FONT_FAMILY;
    }
    var width = QW_FIT.measured.get(text);
    if (width === undefined) {
      width = [QW_FIT.measuring.measureText(text).width,
               QW_FIT.measuringLarge.measureText(text).width / 100];
      QW_FIT.measured.set(text, width);
    }
    return width;
  },
  // A caption that its font draws wider than it is designed, or than room, is drawn narrower
  // by as much: its letters closer by an even share of the difference, where the font's
  // hinting has widened them (the letter spacing, "" where the text fits). The same in every
  // engine and under every hinting.
  spacing: function(text, room, scale) {
    var width = QW_FIT.widthsOf(text, scale);
    var fit = Math.min(width[1], room > 0 ? room : Infinity);
    var spacing = width[0] > fit && text.length ? (fit - width[0]) / text.length : 0;
    return spacing ? spacing.toFixed(3) + "px" : "";
  },
  // The controls whose caption is drawn within their width: labels and check boxes.
  fits: function(el) {
    return el.classList.contains("qw-label") || el.classList.contains("qw-check");
  },
  // The caption of a control that fits its caption, fitted to the control's width.
  fit: function(el, width, scale) {
    var box = el.classList.contains("qw-check");
    var caption = box ? el.querySelector(".qw-caption") : el;
    if (box) width -= QW_BOX_SQUARE * scale;
    caption.style.letterSpacing = QW_FIT.spacing(caption.textContent, width, scale);
  },
  measuring: null,
  measuringLarge: null,
  measuredFont: "",
  measured: null
};

// In the page, right after its window: that window's captions, at a scale of 1, by the widths
// its style gives them (a check box is as wide as its caption until the program sets its
// width: the room is then the caption's own).
var qwFitting = document.currentScript;
if (qwFitting && qwFitting.hasAttribute && qwFitting.hasAttribute("data-fit-window")) {
  Array.prototype.forEach.call(document.querySelectorAll(".qw-label, .qw-check"), function(el) {
    QW_FIT.fit(el, parseFloat(getComputedStyle(el).width), 1);
  });
}
