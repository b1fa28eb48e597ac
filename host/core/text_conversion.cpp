/*
 * Walks the UTF-16 units once, joins each surrogate pair into one code point and writes it as one
 * to four UTF-8 bytes. The first unpaired surrogate discards the whole result, so a caller gets
 * complete text or nullopt; empty input gives an empty string.
 */
#include "text_conversion.h"

#include <cstdint>

namespace vellumo::host {

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

}  // namespace

std::optional<std::string> strictUtf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // The pair step below consumes a low surrogate with its high one, so one met here has no
    // partner.
    if (isLowSurrogate(unit)) return std::nullopt;
    if (!isHighSurrogate(unit)) {
      appendUtf8(out, unit);
      continue;
    }
    if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1])) return std::nullopt;
    const std::uint32_t high = unit - 0xD800u;
    const std::uint32_t low = text[++i] - 0xDC00u;
    // D83D DE00 gives high 0x3D and low 0x200: 0x10000 + 0xF400 + 0x200 = 0x1F600.
    appendUtf8(out, 0x10000u + (high << 10) + low);
  }
  return out;
}

}  // namespace vellumo::host
