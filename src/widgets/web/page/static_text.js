// A label (static_text.cpp): its caption as written, blanks kept.
QW.addStyle([
  ".qw-label{position:absolute;white-space:pre}"
]);
