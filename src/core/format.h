// The fixed printf-style formats of signed decimals that the window uses ("%2d", "%2.2d",
// "%3.3d", "%3d"). A format is parsed at compile time, so a malformed one does not build.
#pragma once

#include <cstdint>
#include <string>

namespace core {

class DecimalFormat {
 public:
  // Accepts "%d", "%<width>d", "%.<precision>d" and "%<width>.<precision>d".
  consteval DecimalFormat(const char* format) {  // NOLINT(google-explicit-constructor)
    const char* p = format;
    if (*p++ != '%') throw "a decimal format starts with %";
    width_ = ReadNumber(p);
    if (*p == '.') {
      ++p;
      precision_ = ReadNumber(p);
    }
    if (*p++ != 'd' || *p != '\0') throw "a decimal format ends with d";
  }

  int Width() const { return width_; }
  int Precision() const { return precision_; }

 private:
  static consteval int ReadNumber(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
    return n;
  }

  int width_ = 0;      // minimum width, filled with blanks on the left
  int precision_ = 0;  // minimum count of digits, filled with leading zeros
};

// Formats value as printf would with the same format; nothing is ever cut off.
std::string FormatDecimal(DecimalFormat format, std::int32_t value);

}  // namespace core
