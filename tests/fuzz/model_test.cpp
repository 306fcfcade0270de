// The model check without libFuzzer: core::StrToInt and the model agree on the committed seed
// corpus and on seeded random texts built from the shapes that matter. QUILLET_FUZZ_SEED picks
// another seed and QUILLET_FUZZ_COUNT another number of random texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "conversion_model.h"
#include "support/dice.h"

namespace {

using support::FromEnvironment;

TEST(ConversionModel, AgreesOnTheSeedCorpus) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLET_FUZZ_CORPUS)) {
    files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty()) << "no seed corpus in " << QUILLET_FUZZ_CORPUS;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(model::Disagreement(text), std::nullopt) << file.filename();
  }
}

// Random texts: blanks, a sign, a prefix, zeros, digits and a tail, each part often missing,
// sometimes doubled or wrong; the digits are often a limit or its neighbour in the base.
class TextMaker {
 public:
  explicit TextMaker(std::uint64_t seed) : dice_(seed) {}

  std::string Make() {
    if (dice_.Chance(10)) return RandomBytes(dice_.Below(300));
    std::string text;
    text += Repeat(dice_.Pick({"", " ", "\t", " \t "}), dice_.Chance(5) ? dice_.Below(260) : 1);
    text += dice_.Pick({"", "", "+", "-", "-", "+-", " -"});
    const std::string prefix = dice_.Pick({"", "", "$", "x", "X", "0x", "0X", "%", "&", "$$", "0"});
    text += prefix;
    text += std::string(dice_.Chance(6) ? dice_.Below(260) : dice_.Below(3), '0');
    text += Digits(BaseOf(prefix));
    if (dice_.Chance(6)) {
      text += dice_.Pick<std::string>(
          {" ", "\t", "x", "G", "8", "2", std::string(1, '\0'), "\xc3\xa9"});
    }
    return text;
  }

 private:
  static int BaseOf(const std::string& prefix) {
    if (prefix == "%") return 2;
    if (prefix == "&") return 8;
    if (prefix.find_first_of("$xX") != std::string::npos) return 16;
    return 10;
  }

  std::string Digits(int base) {
    static const char kAlphabet[] = "0123456789ABCDEFabcdef";
    if (dice_.Chance(3)) {
      // A limit or a neighbour of one.
      static const std::uint64_t kLimits[] = {2147483647, 2147483648, 4294967295, 4294967296};
      const std::uint64_t value = kLimits[dice_.Below(4)] - 1 + dice_.Below(3);
      return support::InBase(value, static_cast<std::uint64_t>(dice_.Chance(4) ? 10 : base),
                             support::DigitCase::kUpper);
    }
    std::string digits;
    const int alphabet = dice_.Chance(8) ? 22 : (base == 16 ? 22 : base);
    for (std::size_t n = dice_.Below(dice_.Chance(8) ? 40 : 12); n > 0; --n) {
      digits += kAlphabet[dice_.Below(static_cast<std::size_t>(alphabet))];
    }
    return digits;
  }

  std::string RandomBytes(std::size_t n) {
    std::string out;
    for (; n > 0; --n) out += static_cast<char>(dice_.Below(256));
    return out;
  }

  static std::string Repeat(const std::string& piece, std::size_t n) {
    std::string out;
    for (; n > 0; --n) out += piece;
    return out;
  }

  support::Dice dice_;
};

TEST(ConversionModel, AgreesOnSeededRandomTexts) {
  const std::uint64_t seed = FromEnvironment("QUILLET_FUZZ_SEED", 20240611);
  const std::uint64_t count = FromEnvironment("QUILLET_FUZZ_COUNT", 200000);
  std::cout << "random texts: QUILLET_FUZZ_SEED=" << seed << " QUILLET_FUZZ_COUNT=" << count
            << "\n";
  TextMaker maker(seed);
  int failures = 0;
  for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
    if (std::optional<std::string> difference = model::Disagreement(maker.Make())) {
      ADD_FAILURE() << "text " << i << " of seed " << seed << ": " << *difference;
      ++failures;
    }
  }
}

}  // namespace
