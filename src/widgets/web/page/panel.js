// A panel (panel.cpp): its children at their places, inside a raised one-pixel bevel.
QW.addStyle([
  ".qw-panel{position:absolute;overflow:hidden;box-shadow:inset 1px 1px #fff,",
  "inset -1px -1px #a0a0a0}"
]);
QW.makePanel = function(id, parent) { QW.make(id, parent, "div", "qw-panel"); };
