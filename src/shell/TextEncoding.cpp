/*
 * Converts text between a chosen Windows code page and UTF-8 through iconv, and steps through
 * code-page bytes one character at a time. An encoding object is just an index into a constant
 * table of pages; the costly state behind it, two converters and a code point table, is shared by
 * all objects with that index and built once on first use. Whole strings go through the
 * converters, which lock themselves, while single character codes are looked up in the table. The
 * encoding of the running game is one atomic index.
 */
#include "shell/TextEncoding.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

namespace {

// One row per code page. Lead and Trail classify raw bytes; single-byte pages use NoLead for both,
// so CharAt never pairs bytes there.
struct TCodePageInfo {
  int CodePage;
  const char* IconvName;
  const char* Fallback;  // an older iconv name for the same table, or nullptr
  const char* Description;
  bool DoubleByte;
  bool (*Lead)(unsigned char);
  bool (*Trail)(unsigned char);
};

bool NoLead(unsigned char) { return false; }
// The gap from 0xA0 to 0xDF matters: half-width katakana such as 0xB1 are single bytes there and
// must not swallow the byte after them.
bool SjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool SjisTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool WideLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool GbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
bool UhcTrail(unsigned char c) {
  return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}
bool Big5Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// The position in this array is the identity of an encoding. Shift-JIS must stay first, because a
// default-constructed encoding and the initial game encoding are both index 0.
constexpr std::array<TCodePageInfo, 14> kPages = {{
    {932, "CP932", "SHIFT_JIS", "Japanese", true, SjisLead, SjisTrail},
    {936, "CP936", "GBK", "Simplified Chinese", true, WideLead, GbkTrail},
    {949, "CP949", "UHC", "Korean", true, WideLead, UhcTrail},
    {950, "CP950", "BIG5", "Traditional Chinese", true, WideLead, Big5Trail},
    {874, "CP874", nullptr, "Thai", false, NoLead, NoLead},
    {1250, "CP1250", nullptr, "Central European", false, NoLead, NoLead},
    {1251, "CP1251", nullptr, "Cyrillic", false, NoLead, NoLead},
    {1252, "CP1252", nullptr, "Western European", false, NoLead, NoLead},
    {1253, "CP1253", nullptr, "Greek", false, NoLead, NoLead},
    {1254, "CP1254", nullptr, "Turkish", false, NoLead, NoLead},
    {1255, "CP1255", nullptr, "Hebrew", false, NoLead, NoLead},
    {1256, "CP1256", nullptr, "Arabic", false, NoLead, NoLead},
    {1257, "CP1257", nullptr, "Baltic", false, NoLead, NoLead},
    {1258, "CP1258", nullptr, "Vietnamese", false, NoLead, NoLead},
}};

// Other names of the code pages, upper case.
struct TAlias {
  const char* Name;
  int CodePage;
};
constexpr TAlias kAliases[] = {
    {"SHIFT_JIS", 932}, {"SHIFT-JIS", 932}, {"SJIS", 932}, {"MS_KANJI", 932}, {"WINDOWS-31J", 932},
    {"CSSHIFTJIS", 932}, {"GBK", 936}, {"GB2312", 936}, {"EUC-CN", 936}, {"CHINESE", 936},
    {"BIG5", 950}, {"BIG-5", 950}, {"BIG-FIVE", 950}, {"CN-BIG5", 950}, {"UHC", 949},
    {"EUC-KR", 949}, {"KS_C_5601-1987", 949}, {"KOREAN", 949}, {"TIS-620", 874},
    {"ISO-8859-11", 874}, {"LATIN1", 1252}, {"ISO-8859-1", 1252}, {"ISO8859-1", 1252},
};

// One iconv descriptor, used under a lock.
class TConverter {
 public:
  // The second pair of names is tried only when the first fails and both are given. Pages without
  // a fallback pass nullptr, which leaves the handle invalid and Convert on its ASCII-only path.
  TConverter(const char* to, const char* from, const char* fallbackTo, const char* fallbackFrom) {
    Handle = iconv_open(to, from);
    if (Handle == Invalid() && fallbackTo && fallbackFrom) Handle = iconv_open(fallbackTo, fallbackFrom);
  }
  ~TConverter() {
    if (Handle != Invalid()) iconv_close(Handle);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  bool IsOpen() const { return Handle != Invalid(); }

  // Converts the text; an input character that does not convert is skipped
  // (its bytes as skipLength gives them) and replaced by the replacement.
  template <typename TSkip>
  std::string Convert(std::string_view in, std::string_view replacement, TSkip skipLength) {
    // An iconv descriptor carries conversion state between calls, so two threads using it at once
    // would corrupt each other's text.
    std::lock_guard<std::mutex> lock(Mutex);
    std::string out;
    if (!IsOpen()) {
      // Without a descriptor ASCII still passes through, and every other byte gives one
      // replacement, so a two-byte character can give two.
      for (unsigned char c : in) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(replacement);
      return out;
    }
    // Returns the descriptor to its initial state, so nothing left from an earlier text affects
    // this one.
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 3 / 2 + 8);
    char buffer[256];
    size_t pos = 0;
    while (pos < in.size()) {
      char* src = const_cast<char*>(in.data() + pos);
      size_t srcLeft = in.size() - pos;
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t r = iconv(Handle, &src, &srcLeft, &dst, &dstLeft);
      // Saved at once, since the append below may allocate and change errno.
      const int err = errno;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      // iconv moves past whatever it converted even when it then fails, so after an error this is
      // the start of the offending character.
      pos = in.size() - srcLeft;
      if (r != static_cast<size_t>(-1)) continue;
      // The output buffer is full but the input is fine: the converted part is already appended,
      // and the loop goes on from pos without resetting the state.
      if (err == E2BIG) continue;
      // EILSEQ or EINVAL (a character cut off at the end): skip and replace.
      out += replacement;
      // The skip function has to return at least 1, or the loop would meet the same bytes forever.
      pos += skipLength(in.substr(pos));
      iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    }
    // Stateful decoders (the Vietnamese one composes accents) hold the last
    // character until flushed.
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(Handle, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return out;
  }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle = Invalid();
  std::mutex Mutex;
};

// Takes the length from the first byte but stops at a byte that is no continuation. For E3 81 41
// it returns 2, so the 'A' after the broken character survives. The text must not be empty.
size_t Utf8Skip(std::string_view s) {
  const unsigned char c = static_cast<unsigned char>(s[0]);
  const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  size_t i = 1;
  while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Decodes without validating, as its input is converter output; absent continuation bytes count as
// zero. E3 81 82 gives 0x3000 + 0x40 + 2 = 0x3042.
char32_t FirstCodePoint(const std::string& utf8) {
  if (utf8.empty()) return 0xFFFD;
  const auto cont = [&](size_t i) -> char32_t {
    return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) & 0x3Fu : 0u;
  };
  const char32_t c = static_cast<unsigned char>(utf8[0]);
  if (c < 0x80) return c;
  if (c < 0xE0) return ((c & 0x1Fu) << 6) | cont(1);
  if (c < 0xF0) return ((c & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
  return ((c & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

// The per-code-page state built on first use: both converters and the code
// point of every character code.
struct TCodePageState {
  // Two flags, so that converting strings does not pay for the table, which only CodePoint needs.
  std::once_flag ConvertersOnce, TableOnce;
  std::unique_ptr<TConverter> ToUtf8, FromUtf8;
  // 256 single bytes, then 256 trail bytes per lead byte 0x80 to 0xFF.
  std::vector<char32_t> Table;
};

std::array<TCodePageState, kPages.size()>& States() {
  static std::array<TCodePageState, kPages.size()> states;
  return states;
}

// Concurrent first callers wait until both converters exist. A converter that could not be opened
// is still an object, so the pointers are set either way.
TCodePageState& Converters(size_t index) {
  TCodePageState& state = States()[index];
  std::call_once(state.ConvertersOnce, [&] {
    const TCodePageInfo& page = kPages[index];
    state.ToUtf8 = std::make_unique<TConverter>("UTF-8", page.IconvName, "UTF-8", page.Fallback);
    state.FromUtf8 = std::make_unique<TConverter>(page.IconvName, "UTF-8", page.Fallback, "UTF-8");
  });
  return state;
}

// Index into kPages. Relaxed access is enough, because no other data is published through it.
std::atomic<size_t> CurrentGameEncoding{0};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::optional<TTextEncoding> TTextEncoding::FromCodePage(int codePage) {
  for (size_t i = 0; i < kPages.size(); ++i)
    if (kPages[i].CodePage == codePage) return TTextEncoding(i);
  return std::nullopt;
}

std::optional<TTextEncoding> TTextEncoding::FromName(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) name.remove_suffix(1);
  const std::string upper = Upper(name);
  // A bare number, or one after a code-page prefix.
  for (std::string_view prefix : {"", "CP", "WINDOWS-", "MS", "IBM"}) {
    // The size test leaves at least one character after the prefix, so std::stoi below never gets
    // an empty string.
    if (upper.size() <= prefix.size() || upper.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = upper.substr(prefix.size());
    // Five digits fit an int, so std::stoi cannot overflow. "WINDOWS-31J" fails here on its J and
    // is found among the aliases instead.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto found = FromCodePage(std::stoi(digits))) return found;
  }
  for (const TAlias& alias : kAliases)
    if (upper == alias.Name) return FromCodePage(alias.CodePage);
  return std::nullopt;
}

std::vector<TTextEncoding> TTextEncoding::All() {
  std::vector<TTextEncoding> all;
  for (size_t i = 0; i < kPages.size(); ++i) all.push_back(TTextEncoding(i));
  return all;
}

int TTextEncoding::CodePage() const { return kPages[FIndex].CodePage; }
std::string TTextEncoding::Name() const { return kPages[FIndex].IconvName; }
std::string TTextEncoding::Description() const { return kPages[FIndex].Description; }
bool TTextEncoding::IsDoubleByte() const { return kPages[FIndex].DoubleByte; }
bool TTextEncoding::IsLeadByte(unsigned char c) const { return kPages[FIndex].Lead(c); }
bool TTextEncoding::IsTrailByte(unsigned char c) const { return kPages[FIndex].Trail(c); }

// In Shift-JIS, 82 A0 gives code 0x82A0, length 2. A bad trail byte, as in 82 20, still gives
// length 2 but is not valid; a lead byte at the end has length 1 and is not valid either.
TTextChar TTextEncoding::CharAt(std::string_view text, size_t i) const {
  if (i >= text.size()) return {0, 0, false};
  const auto c = static_cast<unsigned char>(text[i]);
  if (!IsLeadByte(c)) return {c, 1, true};
  if (i + 1 >= text.size()) return {c, 1, false};
  const auto t = static_cast<unsigned char>(text[i + 1]);
  return {(uint32_t{c} << 8) | t, 2, IsTrailByte(t)};
}

char32_t TTextEncoding::CodePoint(uint32_t code) const {
  TCodePageState& state = Converters(FIndex);
  std::call_once(state.TableOnce, [&] {
    const TCodePageInfo& page = kPages[FIndex];
    // A double-byte page has 256 + 32768 entries. Entries not filled below keep U+FFFD, among them
    // lead bytes on their own and pairs with a trail byte out of range.
    state.Table.assign(page.DoubleByte ? 256 + 128 * 256 : 256, 0xFFFD);
    const auto one = [&](std::string_view bytes) {
      // Skipping the whole input on failure makes a bad code yield a single replacement.
      const std::string utf8 = state.ToUtf8->Convert(bytes, "\xEF\xBF\xBD", [](std::string_view s) { return s.size(); });
      // A code that converts to more than one character (or none) is no single character.
      const char32_t cp = FirstCodePoint(utf8);
      // The UTF-8 length of the first code point; a longer result means that more characters
      // follow it.
      const size_t expect = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
      return utf8.size() == expect ? cp : char32_t{0xFFFD};
    };
    for (unsigned int c = 0; c < 256; ++c) {
      if (page.Lead(static_cast<unsigned char>(c))) continue;
      const char byte = static_cast<char>(c);
      state.Table[c] = one(std::string_view(&byte, 1));
    }
    if (!page.DoubleByte) return;
    for (unsigned int lead = 0x80; lead < 0x100; ++lead) {
      if (!page.Lead(static_cast<unsigned char>(lead))) continue;
      for (unsigned int trail = 0; trail < 0x100; ++trail) {
        if (!page.Trail(static_cast<unsigned char>(trail))) continue;
        const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        state.Table[256 + (lead - 0x80) * 256 + trail] = one(std::string_view(bytes, 2));
      }
    }
  });
  if (code < 256) return state.Table[code];
  const uint32_t lead = code >> 8;
  // Keeps the index inside the table. For 0x82A0 the lead is 0x82, so the entry is 256 + 2 * 256 +
  // 160 = 928.
  if (!IsDoubleByte() || lead < 0x80 || lead > 0xFF) return 0xFFFD;
  return state.Table[256 + (lead - 0x80) * 256 + (code & 0xFF)];
}

// Pure ASCII is returned as it is, without creating the converters. Elsewhere, a well-formed pair
// with no mapping becomes one U+FFFD, while a malformed one loses only its lead byte: 82 20
// becomes U+FFFD and a space.
std::string TTextEncoding::ToUtf8(std::string_view bytes) const {
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) return std::string(bytes);
  return Converters(FIndex).ToUtf8->Convert(bytes, "\xEF\xBF\xBD", [this](std::string_view s) {
    const TTextChar ch = CharAt(s, 0);
    return ch.Valid ? ch.Length : size_t{1};
  });
}

std::string TTextEncoding::FromUtf8(std::string_view utf8) const {
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) return std::string(utf8);
  return Converters(FIndex).FromUtf8->Convert(utf8, "?", Utf8Skip);
}

// The list lives until the program ends, so the reference stays valid. It names one fixed entry: a
// later SetGameEncoding does not change a reference obtained earlier.
const TTextEncoding& GameEncoding() {
  static const std::vector<TTextEncoding> all = TTextEncoding::All();
  return all[CurrentGameEncoding.load(std::memory_order_relaxed)];
}

// The index is private to the class, so it is recovered by comparing with each encoding in table
// order.
void SetGameEncoding(const TTextEncoding& encoding) {
  const std::vector<TTextEncoding> all = TTextEncoding::All();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == encoding) CurrentGameEncoding.store(i, std::memory_order_relaxed);
}
