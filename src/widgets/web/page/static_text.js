// A label (static_text.cpp): its caption as written, blanks kept.
QW.addStyle([
  ".qw-label{position:absolute;white-space:pre}"
]);
QW.makeLabel = function(id, parent) { QW.make(id, parent, "div", "qw-label"); };
