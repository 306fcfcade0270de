// The window (form.cpp): a frame with a title bar (the icon, the caption, the close box) over
// its client area; its scale, and the scale at which it fits the viewport.
QW.addStyle([
  ".qw-window{display:inline-block;vertical-align:top;text-align:left;background:" + QW_FACE +
  ";color:CanvasText;border:1px solid " + qwGrey(138) + ";",
  "box-shadow:0 4px 16px rgba(0,0,0,.25);",
  "font:" + QW_FONT + ";user-select:none;-webkit-user-select:none}",
  ".qw-window[hidden]{display:none}",
  ".qw-titlebar{display:flex;align-items:center;height:" + qwScaled(26) + ";background:Canvas;",
  "font:calc(9pt*var(--qw-scale,1)) " + QW_FONT_FAMILY + ";color:CanvasText}",
  ".qw-icon{width:" + qwScaled(16) + ";height:" + qwScaled(16) + ";margin:0 " + qwScaled(7) +
  " 0 " + qwScaled(6) + ";flex:none}",
  ".qw-titlebar .qw-caption{flex:1;white-space:pre;overflow:hidden;padding-left:2px}",
  ".qw-close{position:relative;flex:none;width:" + qwScaled(40) + ";height:" + qwScaled(26) +
  ";margin:0;padding:0;border:0;background:transparent;color:inherit;cursor:default}",
  // The cross: two lines, each the top border of a box of no height (a border keeps its
  // place, in the text's colour, where forced colours drop backgrounds).
  ".qw-close::before,.qw-close::after{content:'';position:absolute;left:" + qwScaled(14) +
  ";top:" + qwScaled(12) + ";width:" + qwScaled(12) + ";height:0;border-top:" + qwScaled(1) +
  " solid currentColor;transform:rotate(45deg)}",
  ".qw-close::after{transform:rotate(-45deg)}",
  ".qw-close:hover{background:#e81123;color:#fff}",
  "@media (forced-colors:active){.qw-close:hover{background:CanvasText;color:Canvas}}",
  ".qw-client{position:relative;overflow:hidden}"
]);
Object.assign(QW, {
  // The window's frame, or the one the page came with (QW.adopt).
  makeForm: function(id, closeBox) {
    var w = QW.adopt(id, "qw-window");
    if (w) {
      w.qwArea = w.querySelector(".qw-client");
      w.qwCaption = w.querySelector(".qw-titlebar .qw-caption");
      QW.el[id] = w;
      return;
    }
    w = document.createElement("div");
    w.className = "qw-window";
    w.dataset.q = id;
    w.hidden = true;
    w.setAttribute("role", "application");
    var bar = document.createElement("div");
    bar.className = "qw-titlebar";
    var icon = document.createElement("img");
    icon.className = "qw-icon";
    icon.srcset = QW.iconSrcset;
    icon.sizes = "16px";
    icon.src = QW.iconUrl;
    icon.alt = "";
    var caption = document.createElement("span");
    caption.className = "qw-caption";
    bar.appendChild(icon);
    bar.appendChild(caption);
    if (closeBox) {
      var close = document.createElement("button");
      close.type = "button";
      close.className = "qw-close";
      close.tabIndex = -1;
      close.setAttribute("aria-label", "Close");
      close.title = "Close";
      bar.appendChild(close);
    }
    var client = document.createElement("div");
    client.className = "qw-client";
    w.appendChild(bar);
    w.appendChild(client);
    w.qwArea = client;
    w.qwCaption = caption;
    w.setAttribute("aria-label", "");
    (document.getElementById("quillet") || document.body).appendChild(w);
    QW.el[id] = w;
  },
  // The title bar's icon: 16 of the page's pixels, drawn for 1 to 4 device pixels to each.
  iconUrl: "quillet-16.png",
  iconSrcset: "quillet-16.png 16w, quillet-24.png 24w, quillet-32.png 32w, quillet-48.png 48w," +
      " quillet-64.png 64w",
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
  // A click on the window that no control took: on the close box, a request to close.
  formClick: function(e) {
    var close = e.target.closest && e.target.closest(".qw-close");
    if (close && e.button === 0) {
      QW.push(QW.CLOSE, QW.idOf(close), 0, 0, 0);
    }
  }
});
window.addEventListener("resize", QW.onResize);
