/*
 * Turns the seeded dice into a session's actions and box answers, and maps a typed or pressed
 * action to the character it delivers. Next rolls 0–99 to pick a kind by weight, then AnyCharacter
 * or AnyPaste fill in its payload; AnswerFor picks how each box is dismissed. Every draw comes
 * from dice_, so the order of calls fixes the whole stream for a seed.
 */
#include "actions.h"

#include "window.h"

namespace sessions {

namespace keys = widgets::keys;
using contract::Answer;
using support::DigitCase;
using support::InBase;

std::optional<char32_t> CharacterOf(const Action& a) {
  if (a.kind == Kind::kType) return a.c;
  if (a.kind != Kind::kPress) return std::nullopt;
  // Ctrl with a letter gives its control code, e.g. 'C' − 'A' + 1 = 3; it is checked before the
  // switch, so Ctrl+letter never reaches the default.
  if (a.key >= 'A' && a.key <= 'Z' && a.shift.ctrl) return static_cast<char32_t>(a.key - 'A' + 1);
  switch (a.key) {
    case keys::kEnter:
      return U'\r';
    case keys::kBackspace:
      return U'\b';
    case keys::kEscape:
      return char32_t{27};
    case keys::kSpace:
      return U' ';
    default:
      return std::nullopt;
  }
}

char32_t ActionDice::AnyCharacter() {
  // Eight equal cases, of which digits take three, so a digit comes up three times in eight.
  switch (dice_.Below(8)) {
    case 0:
    case 1:
    case 2:
      return static_cast<char32_t>(U'0' + dice_.Below(10));
    case 3:
      return dice_.Pick<char32_t>({U'a', U'f', U'x', U'z', U'A', U'F', U'X', U'Z'});
    case 4:
      return dice_.Pick<char32_t>({U' ', U'+', U'-', U'$', U'%', U'&', U'.', U','});
    case 5:
      // A control character: DEL when Chance(5) holds, otherwise 1 to 31, so never NUL.
      return dice_.Chance(5) ? char32_t{127} : static_cast<char32_t>(1 + dice_.Below(31));
    case 6:
      return dice_.Pick<char32_t>({U'\b', U'\t', U'\r', U'\n'});
    default:
      return dice_.Pick<char32_t>({0xE9, 0xDF, 0xA0, 0x663, 0xFF11, 0xFFFD, 0x1F600});
  }
}

std::string ActionDice::AnyPaste() {
  switch (dice_.Below(9)) {
    case 0:
      return "";
    case 1:
    case 2:
      return dice_.Pick<std::string>({"", "", " ", "\t", "0", "00", "+", "-"}) +
             std::to_string(dice_.Below(dice_.Chance(2) ? 300 : 12000));
    case 3: {
      const std::string prefix = dice_.Pick<std::string>({"$", "x", "X", "0x", "0X", "%", "&"});
      // The prefix decides the base: "%" binary, "&" octal, the rest hex, e.g. "&" with 9 gives
      // "&11".
      const std::uint64_t base = prefix == "%" ? 2 : prefix == "&" ? 8 : 16;
      return dice_.Pick<std::string>({"", "", "-", "+", " "}) + prefix +
             InBase(dice_.Below(600), base, DigitCase::kLower);
    }
    case 4: {
      std::string junk;
      // One to six pieces, which may include NUL, a lone 0xff byte and CRLF.
      for (std::size_t n = 1 + dice_.Below(6); n > 0; --n) {
        junk += dice_.Pick<std::string>({" ", "\t", "+", "-", "$", "%", "&", "x", "z", "G", ".",
                                         "7", std::string(1, '\0'), "\xff", "\xc3\xa9", "\r\n"});
      }
      return junk;
    }
    case 5:
      return std::string(250 + dice_.Below(10), dice_.Chance(2) ? '0' : ' ') +
             std::to_string(dice_.Below(300));
    case 6:
      // Boundary values around the 32-bit limits, written in decimal, hex, binary and octal.
      return dice_.Pick<std::string>(
          {"99999999999", "2147483647", "2147483648", "-2147483648", "$FFFFFFFF", "-$80000000",
           "%11111111111111111111111111111111", "&37777777777", "4294967296"});
    case 7:
      return std::to_string(dice_.Below(300)) +
             dice_.Pick<std::string>({" ", "z", "\t", std::string(1, '\0'), "\xd9\xa3", "0x"});
    default:
      return std::string(300, static_cast<char>('0' + dice_.Below(10)));
  }
}

Action ActionDice::Next() {
  Action a;
  // Weights out of 100: 30 typing, 25 named keys, 4 Ctrl+letter, 20 clicks, 13 pastes, 3 clears, 3
  // deactivations, 2 activations.
  const std::size_t roll = dice_.Below(100);
  if (roll < 30) {
    a.kind = Kind::kType;
    a.c = AnyCharacter();
  } else if (roll < 55) {
    a.kind = Kind::kPress;
    a.key = dice_.Pick<widgets::KeyCode>({keys::kEnter, keys::kEnter, keys::kEnter, keys::kTab,
                                          keys::kTab, keys::kBackspace, keys::kBackspace,
                                          keys::kDelete, keys::kEscape, keys::kSpace, keys::kHome,
                                          keys::kEnd, keys::kLeft, keys::kRight});
    // Only Tab ever gets Shift; Enter is listed three times, so it is the likeliest key.
    if (a.key == keys::kTab) a.shift.shift = dice_.Chance(3);
  } else if (roll < 59) {
    a.kind = Kind::kPress;
    a.key = static_cast<widgets::KeyCode>('A' + dice_.Below(26));
    a.shift.ctrl = true;
  } else if (roll < 79) {
    a.kind = Kind::kClick;
    a.target = static_cast<int>(dice_.Below(kControls));
  } else if (roll < 92) {
    a.kind = Kind::kPaste;
    a.text = AnyPaste();
  } else if (roll < 95) {
    a.kind = Kind::kClear;
  } else if (roll < 98) {
    a.kind = Kind::kDeactivate;
  } else {
    a.kind = Kind::kActivate;
  }
  return a;
}

Answer ActionDice::AnswerFor(widgets::MessageBoxButtons buttons) {
  if (buttons == widgets::MessageBoxButtons::kOkCancel) {
    // With OK/Cancel, Chance(16) picks a cancelling answer, otherwise OK or Enter; other boxes get
    // any dismissal except Cancel.
    return dice_.Chance(16)
               ? dice_.Pick({Answer::kClickCancel, Answer::kEscape, Answer::kCloseButton})
               : dice_.Pick({Answer::kClickOk, Answer::kEnter});
  }
  return dice_.Pick({Answer::kClickOk, Answer::kEnter, Answer::kEscape, Answer::kCloseButton});
}

}  // namespace sessions
