// Text crosses the layer as UTF-8; the in-memory fields keep it as code points, as a native
// field keeps characters, so that the caret and the selection move a character at a time.
#pragma once

#include <string>
#include <string_view>

namespace widgets::headless {

// Invalid UTF-8 sequences become U+FFFD, one for each byte that cannot start a character.
std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);
std::string CodePointToUtf8(char32_t c);

}  // namespace widgets::headless
