/*
 * Turns the credits and high-score sources into byte streams that mix glyph codes with control
 * codes. Both builders read lines through SourceLines, pass the text to encode_text and append to
 * `out`, closing with a marker byte for the whole block. After a false return `out` may hold a
 * partial result, so callers must drop it.
 */
#include "tools/compilers/assetc/texts.h"

#include <cstdio>
#include <sstream>

#include "assets/text_format.h"
#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {
namespace letter = assets::text_letter;
namespace code = assets::text_code;
namespace table = assets::high_score_table;
// Lines of the eight credits pages.
constexpr int kPageLines[] = {5, 5, 7, 5, 6, 3, 6, 5};
}  // namespace

// Appends to `out` without clearing it, so on failure the codes before the unsupported character
// remain there.
bool encode_text(const std::string& utf8, std::vector<uint8_t>& out, std::string& bad) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= letter::kFirstGlyphCode && c <= letter::kLastCapital) {
      out.push_back(c);
      continue;
    }
    // The accented letters are two bytes in UTF-8 with the lead byte 0xC3: Ä is C3 84. The size
    // test stops a lead byte at the end of the string from reading past it.
    if (c == 0xC3 && i + 1 < utf8.size()) {
      const auto d = static_cast<unsigned char>(utf8[i + 1]);
      const uint8_t ch = d == 0x84   ? letter::kAUmlaut
                         : d == 0x96 ? letter::kOUmlaut
                         : d == 0x9C ? letter::kUUmlaut
                         : d == 0x98 ? letter::kOSlash
                                     : 0;
      if (ch) {
        out.push_back(ch);
        // The loop steps one byte, so the second byte of the pair is skipped here.
        ++i;
        continue;
      }
    }
    bad = utf8.substr(i, c >= 0x80 ? 2 : 1);
    return false;
  }
  return true;
}

bool build_credits(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kWholeLine);
  if (!src.open(error)) return false;
  std::vector<std::vector<std::string>> pages;
  for (std::string t; src.next(t);) {
    if (t == "page") {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) return src.fail(error, "text before the first 'page'");
    pages.back().push_back(t);
  }
  // Counts are checked after reading, because a page is known to be complete only at the next
  // 'page' or at the end of the file.
  if (pages.size() != std::size(kPageLines)) return src.fail_file(error, "eight pages expected");
  out.clear();
  for (size_t p = 0; p < pages.size(); ++p) {
    if (static_cast<int>(pages[p].size()) != kPageLines[p])
      return src.fail_file(error, "page " + std::to_string(p + 1) + " has " + std::to_string(pages[p].size()) +
                                      " lines, " + std::to_string(kPageLines[p]) + " expected");
    for (size_t l = 0; l < pages[p].size(); ++l) {
      std::vector<uint8_t> enc;
      std::string bad;
      if (!encode_text(pages[p][l], enc, bad)) return src.fail_file(error, "no glyph for '" + bad + "'");
      // Measured after encoding, so Ä counts as one character although it is two bytes in the
      // source.
      if (enc.size() > 16) return src.fail_file(error, "'" + pages[p][l] + "' is longer than 16 characters");
      out.push_back(code::kCentre);
      out.insert(out.end(), enc.begin(), enc.end());
      out.push_back(l + 1 < pages[p].size() ? code::kLine : code::kEnd);
    }
  }
  out.push_back(assets::kCreditsEnd);
  return true;
}

bool build_high_score_table(const std::filesystem::path& file, std::vector<uint8_t>& out, std::string& error) {
  SourceLines src(file, SourceLines::Comments::kWholeLine);
  if (!src.open(error)) return false;
  out.clear();
  int entries = 0;
  // One above the highest score allowed, so the first entry passes the order test. Equal scores
  // may follow each other.
  long last_score = 1000000;
  for (std::string t; src.next(t);) {
    // SCORE NAME: the name is the rest of the line.
    std::istringstream words(t);
    long score = -1;
    // If no number can be read, the stream fails, the getline below yields nothing, and the empty
    // name rejects the line.
    words >> score;
    std::string name;
    std::getline(words, name);
    name = trim(name);
    std::vector<uint8_t> enc;
    std::string bad;
    if (score < 0 || score > 999999 || score > last_score || name.empty())
      return src.fail(error, "lines SCORE NAME, best first, scores 0 to 999999");
    if (!encode_text(name, enc, bad) || enc.size() > static_cast<size_t>(table::kNameSize))
      return src.fail(error, "name '" + name + "' (" + std::to_string(table::kNameSize) + " characters from the font)");
    last_score = score;
    // Pads the name with spaces so that the score starts at the same offset in each entry.
    enc.resize(table::kScoreOffset, ' ');
    out.insert(out.end(), enc.begin(), enc.end());
    char digits[table::kScoreSize + 2];
    // Right-aligns the score with leading spaces; the copy below leaves out the terminating zero.
    std::snprintf(digits, sizeof digits, "%*ld", table::kScoreSize, score);
    out.insert(out.end(), digits, digits + table::kScoreSize);
    out.push_back(code::kLine);
    ++entries;
  }
  if (entries != table::kEntries) return src.fail_file(error, std::to_string(table::kEntries) + " entries expected");
  out.push_back(code::kEnd);
  out.push_back(table::kTableEnd);
  return true;
}

}  // namespace assetc
