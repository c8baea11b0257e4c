#include "shell/EncodingDetection.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace {

// Points per character (a double-byte character counts once).
constexpr int kInvalid = -20;      // bytes that form no character
constexpr int kStray = -2;         // a symbol no text of the script would use there
constexpr int kLetter = 2;         // a single-byte letter of the script, among letters
constexpr int kCore = 3;           // a double-byte character of the main character set
constexpr int kFrequent = 6;       // one of the characters the language uses most

constexpr int kCandidates[] = {932, 1252, 1251, 1250, 949, 936, 950};

// Characters the languages use most: running text is full of them, while
// text of another code page read this way hits them only by chance.
constexpr const char* kFrequentKorean =
    "이다는의에가을하고지서기한로사도나리자수어인대시아그요니습것들해있내우무주보라를만게거으제정전여면일상"
    "말안네세까오마부구원국히드소생선장되유중경동성스방계적실문야없은했과와데겠럼래님저너뭐왜좋모두잘알곳합임용";
constexpr const char* kFrequentSimplified =
    "的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作里用道行所"
    "然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从想实吗呢吧请谢";
constexpr const char* kFrequentTraditional =
    "的一是不了在人有我他這個們中來上大為和國地到以說時要就出會可也你對生能而子那得於著下自之年過發後作裡用道行所"
    "然家種事成方多經麼去法學如都同現當沒動面起看定天分還進好小部其些主樣理心她本前開但因只從想實嗎呢吧請謝";
// Ideographic punctuation shared by the East Asian code pages.
constexpr const char* kFrequentPunctuation = "。、，！？「」『』（）…・ー～：";

std::unordered_set<char32_t> CodePoints(std::initializer_list<const char*> lists) {
  std::unordered_set<char32_t> set;
  for (const char* list : lists) {
    const std::string_view s(list);
    for (size_t i = 0; i < s.size();) {
      const auto c = static_cast<unsigned char>(s[i]);
      const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
      for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      set.insert(cp);
      i += n;
    }
  }
  return set;
}

const std::unordered_set<char32_t>& FrequentSet(int codePage) {
  static const auto korean = CodePoints({kFrequentKorean, kFrequentPunctuation});
  static const auto simplified = CodePoints({kFrequentSimplified, kFrequentPunctuation});
  static const auto traditional = CodePoints({kFrequentTraditional, kFrequentPunctuation});
  static const auto japanese = CodePoints({kFrequentPunctuation});
  switch (codePage) {
    case 949: return korean;
    case 936: return simplified;
    case 950: return traditional;
    default: return japanese;
  }
}

bool IsPrivateUse(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

// A double-byte character of the code page's main character set (the one
// its national standard defines), by its bytes.
bool IsCorePair(int codePage, unsigned lead, unsigned trail) {
  switch (codePage) {
    case 932: return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA);
    case 936: return trail >= 0xA1 && ((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7));
    case 949: return trail >= 0xA1 && ((lead >= 0xA1 && lead <= 0xAC) || (lead >= 0xB0 && lead <= 0xC8));
    case 950: return lead >= 0xA1 && lead <= 0xF9 && lead != 0xC7 && lead != 0xC8;
    default: return false;
  }
}

bool IsKana(char32_t cp) { return (cp >= 0x3041 && cp <= 0x3096) || (cp >= 0x30A1 && cp <= 0x30FC); }

enum class EScript { Latin, Cyrillic };

bool IsScriptLetter(EScript script, char32_t cp) {
  if (script == EScript::Cyrillic) return cp >= 0x0400 && cp <= 0x04FF;
  return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7 && cp != 0x192;
}

// Punctuation and signs that text in the Western code pages does use.
bool IsCommonSign(char32_t cp) {
  switch (cp) {
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA5: case 0xA7: case 0xA9: case 0xAA: case 0xAB:
    case 0xAE: case 0xB0: case 0xB7: case 0xBA: case 0xBB: case 0xBF: case 0x2013: case 0x2014:
    case 0x2018: case 0x2019: case 0x201C: case 0x201D: case 0x201E: case 0x2022: case 0x2026:
    case 0x20AC: case 0x2122: case 0x2116:
      return true;
    default:
      return false;
  }
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Lower-case Latin letters of Latin-1 and Latin Extended-A (where upper and
// lower case alternate, upper first, except in the runs 0x139 to 0x148 and
// 0x179 to 0x17E, which start with a lower-case letter's partner).
bool IsLatinLower(char32_t cp) {
  if (cp < 0x100) return (cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7);
  if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return true;
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return cp % 2 == 0;
  return cp < 0x178 && cp % 2 == 1;
}
bool IsLatinUpper(char32_t cp) {
  if (cp < 0x100) return (cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7);
  return cp <= 0x17F && !IsLatinLower(cp);
}

bool IsCyrillicLower(char32_t cp) { return (cp >= 0x430 && cp <= 0x45F) || (cp >= 0x460 && cp <= 0x4FF && cp % 2 == 1); }
bool IsCyrillicUpper(char32_t cp) { return (cp >= 0x400 && cp <= 0x42F) || (cp >= 0x460 && cp <= 0x4FF && cp % 2 == 0); }

bool IsLower(EScript script, char32_t cp) { return script == EScript::Latin ? IsLatinLower(cp) : IsCyrillicLower(cp); }
bool IsUpper(EScript script, char32_t cp) { return script == EScript::Latin ? IsLatinUpper(cp) : IsCyrillicUpper(cp); }

void ScoreSingleByte(const TTextEncoding& encoding, std::string_view text, TEncodingScore& score) {
  // Latin words are mostly ASCII with a few accented letters; Cyrillic words
  // are made of high bytes throughout and hold no ASCII letter.
  const EScript script = encoding.CodePage() == 1251 ? EScript::Cyrillic : EScript::Latin;
  const auto letterAt = [&](size_t k) -> int {  // 0 none, 1 ASCII letter, 2 high letter of the script
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x80) return IsAsciiLetter(c) ? 1 : 0;
    return IsScriptLetter(script, encoding.CodePoint(c)) ? 2 : 0;
  };
  size_t wordEnd = 0;
  bool wordHasAscii = false;
  size_t wordLength = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i >= wordEnd) {
      // The word (run of letters) that starts here.
      wordEnd = i;
      wordHasAscii = false;
      while (wordEnd < text.size() && letterAt(wordEnd) != 0) wordHasAscii |= letterAt(wordEnd++) == 1;
      wordLength = wordEnd - i;
      if (wordEnd == i) wordEnd = i + 1;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    ++score.Characters;
    const char32_t cp = encoding.CodePoint(c);
    if (cp == 0xFFFD || (cp >= 0x80 && cp <= 0x9F)) {
      ++score.Invalid;
      score.Score += kInvalid;
      continue;
    }
    if (IsScriptLetter(script, cp)) {
      const bool plausible = script == EScript::Latin ? wordHasAscii : !wordHasAscii && wordLength >= 2;
      // A lower-case letter right before an upper-case one is no word.
      const bool caseBreak = i + 1 < text.size() && IsLower(script, cp) &&
                             IsUpper(script, encoding.CodePoint(static_cast<unsigned char>(text[i + 1])));
      if (plausible && !caseBreak) {
        ++score.InScript;
        // Beyond the Russian alphabet and Ё, Cyrillic letters are rarer.
        const bool rare = script == EScript::Cyrillic && (cp < 0x410 || cp > 0x44F) && cp != 0x401 && cp != 0x451;
        score.Score += rare ? kLetter / 2 : kLetter;
      }
      continue;
    }
    if (!IsCommonSign(cp)) score.Score += kStray;
  }
}

void ScoreDoubleByte(const TTextEncoding& encoding, std::string_view text, TEncodingScore& score) {
  const int page = encoding.CodePage();
  const auto& frequent = FrequentSet(page);
  const auto halfKana = [&](size_t k) {
    if (k >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[k]);
    return page == 932 && c >= 0xA1 && c <= 0xDF;
  };
  for (size_t i = 0; i < text.size();) {
    const TTextChar ch = encoding.CharAt(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t at = i;
    i += ch.Length;
    if (ch.Length == 1 && c < 0x80) continue;
    ++score.Characters;
    const char32_t cp = ch.Valid ? encoding.CodePoint(ch.Code) : char32_t{0xFFFD};
    if (cp == 0xFFFD || IsPrivateUse(cp)) {
      ++score.Invalid;
      score.Score += kInvalid;
      continue;
    }
    if (ch.Length == 1) {
      // Half-width katakana come in runs; one alone among other bytes is noise.
      if (page == 932 && halfKana(at) && !(at > 0 && halfKana(at - 1)) && !halfKana(at + 1)) score.Score += kStray;
      continue;
    }
    if (frequent.count(cp) || (page == 932 && IsKana(cp))) {
      ++score.InScript;
      score.Score += kFrequent;
    } else if (IsCorePair(page, ch.Code >> 8, ch.Code & 0xFF)) {
      ++score.InScript;
      score.Score += kCore;
    }
  }
}

std::string Describe(const TEncodingScore& s) {
  char line[200];
  std::snprintf(line, sizeof line, "%s (%s): score %lld, %lld of %lld non-ASCII characters in its scripts, %lld invalid",
                s.Encoding.Name().c_str(), s.Encoding.Description().c_str(), s.Score, s.InScript, s.Characters,
                s.Invalid);
  return line;
}

}  // namespace

std::vector<TEncodingScore> ScoreEncodings(const std::vector<std::string_view>& texts) {
  std::vector<TEncodingScore> scores;
  for (int page : kCandidates) {
    TEncodingScore score;
    score.Encoding = *TTextEncoding::FromCodePage(page);
    for (std::string_view text : texts) {
      if (score.Encoding.IsDoubleByte())
        ScoreDoubleByte(score.Encoding, text, score);
      else
        ScoreSingleByte(score.Encoding, text, score);
    }
    scores.push_back(score);
  }
  return scores;
}

TEncodingChoice DetectEncoding(const std::vector<std::string_view>& texts) {
  const std::vector<TEncodingScore> scores = ScoreEncodings(texts);
  size_t best = 0;
  for (size_t i = 1; i < scores.size(); ++i)
    if (scores[i].Score > scores[best].Score) best = i;
  TEncodingChoice choice{scores[best].Encoding, "detected", {}};
  if (scores[best].Characters == 0) {
    choice.Reason = "the text is plain ASCII, so Shift-JIS is kept";
    return choice;
  }
  choice.Reason = Describe(scores[best]);
  size_t second = best == 0 ? 1 : 0;
  for (size_t i = 0; i < scores.size(); ++i)
    if (i != best && scores[i].Score > scores[second].Score) second = i;
  choice.Reason += "; next best " + Describe(scores[second]);
  if (best == 0 && scores[second].Score == scores[0].Score) choice.Reason += "; a tie keeps Shift-JIS";
  return choice;
}

std::string UnknownEncodingMessage(const std::string& name) {
  return "unknown encoding '" + name + "' (expected a code page number such as 1252 or a name such as CP1251)";
}

TEncodingChoice ChooseEncoding(const std::string& option, const std::string& iniValue,
                               const std::vector<std::string_view>& texts) {
  if (!option.empty()) {
    const auto named = TTextEncoding::FromName(option);
    if (!named) throw EEncodingName(UnknownEncodingMessage(option));
    return {*named, "--encoding", named->Name() + " (" + named->Description() + ") as the option names it"};
  }
  std::string note;
  if (!iniValue.empty()) {
    if (const auto named = TTextEncoding::FromName(iniValue))
      return {*named, "Kestrel.ini", named->Name() + " (" + named->Description() + ") as Kestrel.ini names it"};
    note = "Kestrel.ini: " + UnknownEncodingMessage(iniValue) + "; ";
  }
  TEncodingChoice choice = DetectEncoding(texts);
  choice.Reason = note + choice.Reason;
  return choice;
}
