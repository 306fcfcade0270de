// A panel (panel.cpp): its children at their places, inside a raised one-pixel bevel. The
// bevel is a border over the panel's edge, not a shadow: forced colours drop shadows, and keep
// borders, there in the theme's text colour.
QW.addStyle([
  ".qw-panel{position:absolute;overflow:hidden}",
  // The dark edge (right, bottom) under the light one (top, left), which has the corners.
  ".qw-panel::before,.qw-panel::after{content:'';position:absolute;inset:0;",
  "pointer-events:none;border:0 solid}",
  ".qw-panel::before{border-width:0 1px 1px 0;border-color:" + QW_BEVEL_DARK + "}",
  ".qw-panel::after{border-width:1px 0 0 1px;border-color:" + QW_BEVEL_LIGHT + "}",
  "@media (forced-colors:active){.qw-panel::before,.qw-panel::after{",
  "border-color:CanvasText}}"
]);
QW.makePanel = function(id, parent) { QW.make(id, parent, "div", "qw-panel"); };
