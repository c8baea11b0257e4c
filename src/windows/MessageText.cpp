#include "windows/MessageText.h"

#include <limits>

#include "shell/TextEncoding.h"
#include "shell/Singletons.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

// Bytes of the character at i in the game's encoding.
size_t CharLength(std::string_view text, size_t i) { return GameEncoding().CharLength(text, i); }

}  // namespace

int32_t ReadCodeNumber(std::string_view text, size_t pos, size_t& end) {
  end = pos;
  if (pos >= text.size() || text[pos] != '[') return -1;
  size_t i = pos + 1;
  size_t close = i;
  while (close < text.size() && text[close] != ']') close += CharLength(text, close);
  end = close < text.size() ? close + 1 : text.size();

  // The longest prefix of the bracket that reads as an integer.
  int64_t value = 0;
  int32_t result = 0;
  bool negative = false;
  if (i < close && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  for (; i < close && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    const int64_t signedValue = negative ? -value : value;
    if (signedValue > std::numeric_limits<int32_t>::max() || signedValue < std::numeric_limits<int32_t>::min())
      break;
    result = static_cast<int32_t>(signedValue);
  }
  return result;
}

namespace {

// Copies text character by character; at a backslash that has a byte after
// it, expand(i, out) may expand the code and return the position after it,
// or return i to have the backslash copied alone.
template <typename TExpand>
std::string Walk(std::string_view text, TExpand expand) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const size_t next = expand(i, out);
      if (next != i) {
        i = next;
        continue;
      }
      out += '\\';
      ++i;
      continue;
    }
    const size_t n = CharLength(text, i);
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string ExpandVariables(std::string_view text, const std::function<int32_t(int32_t)>& variable) {
  return Walk(text, [&](size_t i, std::string& out) -> size_t {
    const char code = text[i + 1];
    if (code == 'V' || code == 'v') {
      size_t end;
      const int32_t n = ReadCodeNumber(text, i + 2, end);
      out += std::to_string(variable(n));
      return end;
    }
    if (code == '\\') {
      out += "\\\\";
      return i + 2;
    }
    if (code == '_') {
      out += '\x01';
      return i + 2;
    }
    return i;
  });
}

std::string ExpandNames(std::string_view text, const std::function<std::string(int32_t)>& heroName) {
  return Walk(text, [&](size_t i, std::string& out) -> size_t {
    const char code = text[i + 1];
    if (code == 'N' || code == 'n') {
      size_t end;
      const int32_t n = ReadCodeNumber(text, i + 2, end);
      out += heroName(n);
      return end;
    }
    if (code == '\\') {
      out += "\\\\";
      return i + 2;
    }
    return i;
  });
}

std::string MessageHeroName(int32_t n) {
  TWindowsParty& party = WindowsParty();
  if (n == 0) {
    // An empty party has no first member: no name rather than a lookup of hero 0.
    n = party.FirstMemberId();
    if (n <= 0) return {};
  }
  return party.HeroName(n);
}

int32_t MessageVariable(int32_t n) { return HasQelgSystem() ? QelgSystem().GetVariable(n) : 0; }
