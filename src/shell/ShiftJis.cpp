#include "shell/ShiftJis.h"

#include <cstdint>

#include "shell/TextEncoding.h"

std::string ShiftJisToUtf8(std::string_view sjis) { return TTextEncoding().ToUtf8(sjis); }

std::string Utf8ToShiftJis(std::string_view utf8) { return TTextEncoding().FromUtf8(utf8); }

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    if (i + n >= text.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      unsigned char t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

std::string DisplayText(std::string_view text) {
  // Messages mix our own UTF-8 (paths on disk) with text from the game
  // files. Bytes below 0x40 are never part of a double-byte character, so
  // the text is cut there and each piece is kept when it is UTF-8 and
  // converted otherwise.
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x40) ++end;
    if (end > i) {
      std::string_view piece = text.substr(i, end - i);
      out += IsValidUtf8(piece) ? std::string(piece) : GameEncoding().ToUtf8(piece);
      i = end;
      continue;
    }
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
    ++i;
  }
  return out;
}
