#include "shell/ShiftJis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <mutex>

namespace {

// One iconv descriptor per direction, opened on first use. "CP932" carries
// the vendor extensions used by real games; plain "SHIFT_JIS" is the fallback.
class TConverter {
 public:
  // Opens to <- from, or the fallback pair when the first is not available.
  TConverter(const char* to, const char* from, const char* fallbackTo, const char* fallbackFrom) {
    Handle = iconv_open(to, from);
    if (Handle == Invalid()) Handle = iconv_open(fallbackTo, fallbackFrom);
  }
  ~TConverter() {
    if (Handle != Invalid()) iconv_close(Handle);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  // Converts the text; an unconvertible input character is skipped (its
  // bytes as given by skipLength) and replaced by the replacement text.
  std::string Convert(std::string_view in, std::string_view replacement,
                      size_t (*skipLength)(std::string_view)) {
    std::lock_guard<std::mutex> lock(Mutex);
    std::string out;
    if (Handle == Invalid()) {
      for (unsigned char c : in) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(replacement);
      return out;
    }
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 3 / 2 + 8);
    char buffer[256];
    size_t pos = 0;
    while (pos < in.size()) {
      char* src = const_cast<char*>(in.data() + pos);
      size_t srcLeft = in.size() - pos;
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(Handle, &src, &srcLeft, &dst, &dstLeft);
      int err = errno;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      pos = in.size() - srcLeft;
      if (r != static_cast<size_t>(-1)) continue;
      if (err == E2BIG) continue;
      // EILSEQ or EINVAL (a truncated character at the end): skip and replace.
      out += replacement;
      pos += skipLength(in.substr(pos));
      iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle = Invalid();
  std::mutex Mutex;
};

size_t SjisSkip(std::string_view s) {
  if (s.size() >= 2 && IsShiftJisLeadByte(static_cast<unsigned char>(s[0]))) {
    unsigned char t = static_cast<unsigned char>(s[1]);
    if (t >= 0x40 && t != 0x7F && t <= 0xFC) return 2;
  }
  return 1;
}

size_t Utf8Skip(std::string_view s) {
  unsigned char c = static_cast<unsigned char>(s[0]);
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  size_t i = 1;
  while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

TConverter& FromSjis() {
  static TConverter c("UTF-8", "CP932", "UTF-8", "SHIFT_JIS");
  return c;
}

TConverter& ToSjis() {
  static TConverter c("CP932", "UTF-8", "SHIFT_JIS", "UTF-8");
  return c;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string ShiftJisToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
  return FromSjis().Convert(sjis, "\xEF\xBF\xBD", SjisSkip);
}

std::string Utf8ToShiftJis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToSjis().Convert(utf8, "?", Utf8Skip);
}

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
  // Messages mix our own UTF-8 (paths on disk) with Shift-JIS from the game
  // files. Bytes below 0x40 are never part of a Shift-JIS character, so the
  // text is cut there and each piece is kept when it is UTF-8 and converted
  // otherwise.
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x40) ++end;
    if (end > i) {
      std::string_view piece = text.substr(i, end - i);
      out += IsValidUtf8(piece) ? std::string(piece) : ShiftJisToUtf8(piece);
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
