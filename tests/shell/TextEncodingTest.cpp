#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/EncodingDetection.h"
#include "shell/ShiftJis.h"
#include "shell/TextEncoding.h"

namespace {

TTextEncoding Page(int codePage) { return *TTextEncoding::FromCodePage(codePage); }

// The characters the iterator finds: length, and '!' after one that is not valid.
std::string Steps(const TTextEncoding& encoding, std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const TTextChar ch = encoding.CharAt(text, i);
    out += std::to_string(ch.Length);
    if (!ch.Valid) out += '!';
    i += ch.Length;
  }
  return out;
}

struct TStepCase {
  int CodePage;
  const char* Text;
  const char* Steps;
};

class CharacterIterator : public testing::TestWithParam<TStepCase> {};

TEST_P(CharacterIterator, StepsThroughWholeCharacters) {
  EXPECT_EQ(Steps(Page(GetParam().CodePage), GetParam().Text), GetParam().Steps) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CharacterIterator,
    testing::Values(
        // Shift-JIS: leads 81-9F and E0-FC, trails 40-7E and 80-FC.
        TStepCase{932, "\x82\xA0" "A", "21"}, TStepCase{932, "\x81\x5C\x81\x5D", "22"},  // trail "\" and "]"
        TStepCase{932, "\x9F\x40\xE0\xFC\xFC\x80", "222"}, TStepCase{932, "A\x82", "11!"},  // lone lead at the end
        TStepCase{932, "\xA1\xDF\x80\xA0\xFD", "11111"},  // half-width kana and bytes that lead nothing
        TStepCase{932, "\x82\x7F\x82 ", "2!2!"},          // a lead byte takes the next byte whatever it is
        // GBK: leads 81-FE, trails 40-7E and 80-FE.
        TStepCase{936, "\x81\x40\xFE\xFE\xB0\x5C\xD6\x5D", "2222"}, TStepCase{936, "\xFF\x80" "A", "111"},
        TStepCase{936, "\xB0\x7F\xB0\xFF", "2!2!"}, TStepCase{936, "\xD6", "1!"},
        // UHC: trails 41-5A, 61-7A and 81-FE; "\" and "]" are no trail bytes there.
        TStepCase{949, "\xB0\xA1\x81\x41\xC9\x7A", "222"}, TStepCase{949, "\x81\x5C\x81\x5D\x81\x60", "2!2!2!"},
        TStepCase{949, "A\xB0", "11!"},
        // Big5: trails 40-7E and A1-FE.
        TStepCase{950, "\xA4\x40\xA5\x5C\xA4\x5D\xF9\xFE", "2222"}, TStepCase{950, "\xA4\x80\xA4\x7F", "2!2!"},
        TStepCase{950, "\xA4", "1!"},
        // Single-byte code pages: every byte is a character.
        TStepCase{1252, "Caf\xE9\x5C\x81", "111111"}, TStepCase{1251, "\xCF\xF0\x5D", "111"},
        TStepCase{1250, "\x9F\xB9", "11"}, TStepCase{874, "\xA1\xFF", "11"}),
    [](const auto& info) { return "Case" + std::to_string(info.index) + "_" + std::to_string(info.param.CodePage); });

TEST(TextEncoding, CodePointsOfEachCodePage) {
  struct TCase {
    int CodePage;
    uint32_t Code;
    char32_t Expected;
  };
  for (const TCase& c : std::vector<TCase>{{932, 0x82A0, 0x3042},  {932, 0xB1, 0xFF71},   {932, 0x82, 0xFFFD},
                                           {936, 0xD6D0, 0x4E2D},  {936, 0x80, 0x20AC},   {949, 0xB0A1, 0xAC00},
                                           {949, 0x815C, 0xFFFD},  {950, 0xA4A4, 0x4E2D}, {950, 0xA55C, 0x529F},
                                           {1252, 0xE9, 0xE9},     {1252, 0x80, 0x20AC},  {1252, 0x81, 0xFFFD},
                                           {1251, 0xCF, 0x041F},   {1250, 0xB9, 0x0105},  {1252, 0x4142, 0xFFFD}})
    EXPECT_EQ(Page(c.CodePage).CodePoint(c.Code), c.Expected) << c.CodePage << " " << std::hex << c.Code;
}

TEST(TextEncoding, ConvertsBothWaysAndMarksBrokenBytes) {
  EXPECT_EQ(Page(1252).ToUtf8("Caf\xE9"), "Café");
  EXPECT_EQ(Page(1252).FromUtf8("Ærø"), "\xC6r\xF8");
  EXPECT_EQ(Page(1251).ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  EXPECT_EQ(Page(949).ToUtf8("\xBE\xC8\xB3\xE7"), "안녕");
  EXPECT_EQ(Page(950).FromUtf8("許"), "\xB3\x5C");
  EXPECT_EQ(Page(936).FromUtf8("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Page(1252).ToUtf8("a\x81" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Page(949).ToUtf8("A\xB0"), "A\xEF\xBF\xBD");   // a lone lead byte
  EXPECT_EQ(Page(1251).FromUtf8("é"), "?");               // no Cyrillic form
  // Shift-JIS is the default and what the older helpers convert with.
  EXPECT_EQ(TTextEncoding().CodePage(), 932);
  EXPECT_EQ(ShiftJisToUtf8("\x82\xA0"), TTextEncoding().ToUtf8("\x82\xA0"));
}

TEST(TextEncoding, NamesAndNumbers) {
  struct TCase {
    const char* Name;
    int CodePage;  // 0: refused
  };
  for (const TCase& c : std::vector<TCase>{{"1252", 1252},     {"cp1251", 1251},   {"Windows-1250", 1250},
                                           {"Shift_JIS", 932}, {"SJIS", 932},      {"GBK", 936},
                                           {"big5", 950},      {"EUC-KR", 949},    {" 949 ", 949},
                                           {"CP874", 874},     {"utf-8", 0},       {"12520", 0},
                                           {"", 0},            {"CP", 0},          {"1252x", 0}}) {
    const auto found = TTextEncoding::FromName(c.Name);
    EXPECT_EQ(found ? found->CodePage() : 0, c.CodePage) << c.Name;
  }
}

TEST(TextEncoding, GameEncodingIsScoped) {
  EXPECT_EQ(GameEncoding().CodePage(), 932);
  {
    const TScopedGameEncoding scoped(Page(1251));
    EXPECT_EQ(GameEncoding().CodePage(), 1251);
    EXPECT_EQ(DisplayText("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  }
  EXPECT_EQ(GameEncoding().CodePage(), 932);
}

// Texts written in each code page from UTF-8, as a game's names and messages.
std::vector<std::string> Written(int codePage, const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const std::string& text : utf8) {
    out.push_back(Page(codePage).FromUtf8(text));
    EXPECT_EQ(Page(codePage).ToUtf8(out.back()), text) << "no exact form in " << codePage;
  }
  return out;
}

int Detected(const std::vector<std::string>& texts) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  return DetectEncoding(views).Encoding.CodePage();
}

struct TDetectCase {
  int CodePage;
  std::vector<std::string> Texts;
};

const std::vector<TDetectCase>& DetectCases() {
  static const std::vector<TDetectCase> cases = {
      {932, {"こんにちは", "ゲーム開始", "どうぐ", "攻撃", "防御", "セーブしますか？", "勇者アレックス"}},
      {1252, {"Café, élan, Ærø", "Épée", "Attaquer", "Défense", "Objets", "Sauvegarder la partie ?"}},
      {1252, {"Señor", "¿Dónde está la llave?", "Espada", "Poción"}},
      {1250, {"Zażółć gęślą jaźń", "Miecz", "Łucznik", "Mikstura życia", "Zapisać grę?"}},
      {1251, {"Привет", "Меч", "Зелье здоровья", "Атаковать", "Защита", "Сохранить игру?"}},
      {949, {"안녕하세요", "검", "체력 물약", "공격", "방어", "저장하시겠습니까?", "용사가 나타났다!"}},
      {936, {"你好，世界", "长剑", "生命药水", "攻击", "防御", "是否保存游戏？", "勇者出现了！"}},
      {950, {"你好，世界", "長劍", "生命藥水", "攻擊", "防禦", "是否儲存遊戲？", "勇者出現了！"}},
  };
  return cases;
}

TEST(EncodingDetection, FindsTheCodePageOfEachLanguage) {
  for (const TDetectCase& c : DetectCases()) {
    const std::vector<std::string> texts = Written(c.CodePage, c.Texts);
    EXPECT_EQ(Detected(texts), c.CodePage) << c.Texts[0] << ": "
                                           << DetectEncoding({texts.begin(), texts.end()}).Reason;
  }
}

TEST(EncodingDetection, ShiftJisStaysShiftJis) {
  // Plain ASCII and nothing at all: no reason to leave Shift-JIS.
  EXPECT_EQ(Detected({"Hero", "Potion", "Attack"}), 932);
  EXPECT_EQ(Detected({}), 932);
  // Kanji and kana whose bytes are valid GBK, UHC and Windows-1251 as well.
  const std::vector<std::string> texts = Written(932, {"攻撃", "道具", "装備", "勇者", "武器", "戦闘", "経験", "逃げる", "宿屋", "回復", "お金"});
  for (int other : {936, 949, 1251})
    for (const std::string& text : texts)
      ASSERT_EQ(Page(other).ToUtf8(text).find("\xEF\xBF\xBD"), std::string::npos) << other << " " << text;
  EXPECT_EQ(Detected(texts), 932);
  // A tie keeps Shift-JIS.
  const TEncodingChoice tie = DetectEncoding({});
  EXPECT_NE(tie.Reason.find("ASCII"), std::string::npos) << tie.Reason;
}

TEST(EncodingDetection, OptionThenIniThenDetection) {
  const std::vector<std::string> texts = Written(1251, {"Привет"});
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  EXPECT_EQ(ChooseEncoding("1252", "936", views).Encoding.CodePage(), 1252);
  EXPECT_EQ(ChooseEncoding("1252", "936", views).Source, "--encoding");
  EXPECT_EQ(ChooseEncoding("", "GBK", views).Encoding.CodePage(), 936);
  EXPECT_EQ(ChooseEncoding("", "GBK", views).Source, "Kestrel.ini");
  EXPECT_EQ(ChooseEncoding("", "", views).Encoding.CodePage(), 1251);
  // A name the ini gives that is no code page: detection, and the reason says so.
  const TEncodingChoice fallback = ChooseEncoding("", "Klingon", views);
  EXPECT_EQ(fallback.Encoding.CodePage(), 1251);
  EXPECT_NE(fallback.Reason.find("unknown encoding 'Klingon'"), std::string::npos) << fallback.Reason;
  EXPECT_THROW(ChooseEncoding("Klingon", "", views), EEncodingName);
}

}  // namespace
