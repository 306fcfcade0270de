// Text crosses the layer as UTF-8; the backends convert to what their platform speaks.
#pragma once

#include <string>
#include <string_view>

namespace widgets {

// Invalid UTF-8 sequences become U+FFFD, one for each byte that cannot start a character.
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);
std::string CodePointToUtf8(char32_t c);

}  // namespace widgets
