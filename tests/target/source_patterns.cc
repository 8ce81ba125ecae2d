/*
 * Builds the colour and mask words that the generated routines are run with. Words() makes one
 * fixed list of 116 named words, and the opaque and transparent builders combine it with random
 * masks or with itself; the single-bit masks are made separately. Fixed seeds and a fixed order
 * make every run produce the same patterns.
 */
#include "source_patterns.h"

#include <random>

#include "hex.h"

namespace {

struct Word {
  std::string name;
  uint32_t value;
};

std::vector<Word> Words() {
  std::vector<Word> words = {{"all zeros", 0u}, {"all ones", ~0u}};
  for (int bit = 0; bit < 32; ++bit) {
    // The unsigned 1u keeps the shift defined at bit 31, where it gives 0x80000000.
    words.push_back({"bit " + std::to_string(bit) + " set", 1u << bit});
    words.push_back({"bit " + std::to_string(bit) + " clear", ~(1u << bit)});
  }
  for (uint32_t alternating : {0xaaaaaaaau, 0x55555555u, 0xccccccccu, 0x33333333u, 0xf0f0f0f0u,
                               0x0f0f0f0fu, 0xff00ff00u, 0x00ff00ffu, 0xffff0000u, 0x0000ffffu}) {
    words.push_back({"alternating " + Hex(alternating), alternating});
  }
  // mt19937's sequence is fixed by the standard, so the words are the same everywhere.
  std::mt19937 random(4711);
  for (int i = 0; i < 40; ++i) {
    uint32_t value = static_cast<uint32_t>(random());
    words.push_back({"random " + Hex(value), value});
  }
  return words;
}

}  // namespace

std::vector<SourcePattern> OpaquePatterns() {
  std::mt19937 random(1);
  std::vector<SourcePattern> patterns;
  for (const Word& word : Words()) {
    patterns.push_back({word.name, word.value, static_cast<uint32_t>(random())});
  }
  return patterns;
}

std::vector<SourcePattern> TransparentPatterns() {
  const std::vector<Word> words = Words();
  // Partners come from the same words in another order: a step of 37 through them (37 shares
  // no factor with their count, so every word is some word's partner).
  std::vector<std::size_t> partner(words.size());
  // Word 0 (all zeros) gets partner 11, which is "bit 4 clear". No word is paired with itself:
  // that needs 36 * i + 11 to be a multiple of 116, and the sum is odd.
  for (std::size_t i = 0; i < partner.size(); ++i) partner[i] = (i * 37 + 11) % words.size();
  std::vector<SourcePattern> patterns;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& other = words[partner[i]];
    patterns.push_back({"mask " + words[i].name + ", colour " + other.name, other.value,
                        words[i].value});
    patterns.push_back({"colour " + words[i].name + ", mask " + other.name, words[i].value,
                        other.value});
    patterns.push_back({"colour " + words[i].name + ", full mask", words[i].value, ~0u});
  }
  return patterns;
}

std::vector<SourcePattern> SingleBitMaskPatterns() {
  std::vector<SourcePattern> patterns;
  for (int bit = 31; bit >= 0; --bit) {
    const uint32_t only = 1u << bit;
    const std::string mask = "mask bit " + std::to_string(bit) + " only, colour ";
    // The colour has the masked bit set in both patterns, so they differ only in colour bits that
    // the mask hides.
    patterns.push_back({mask + "all ones", ~0u, only});
    patterns.push_back({mask + "bit " + std::to_string(bit) + " only", only, only});
  }
  return patterns;
}
