// Games in other code pages through the program itself: small games whose
// database holds its names, terms and a message in the author's code page,
// run headless without any option. The message must show the right glyphs:
// the pictures are compared with goldens, and one character of each is
// compared with the glyph its font file has for it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SmallGame.h"
#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "database/QelItem.h"
#include "database/QelPlayer.h"
#include "database/Vocabulary.h"
#include "graphics/Font.h"
#include "graphics/FontFace.h"
#include "graphics/SystemGraphicFixture.h"
#include "script/ScriptBuilder.h"
#include "shell/GameFiles.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "shell/TextEncoding.h"

namespace {

using text_pictures::kText;
using tile_pictures::IndexOfWord;

struct TLanguageCase {
  const char* Name;  // the golden's name
  int CodePage;
  const char* Message;  // UTF-8
  std::vector<const char*> Names;  // the hero, then items and terms of the same language
  size_t Probe;          // the character of the message compared with its font file
  const char* FontFile;  // the face that draws it
};

std::string Written(int codePage, const std::string& utf8) {
  const TTextEncoding encoding = *TTextEncoding::FromCodePage(codePage);
  const std::string bytes = encoding.FromUtf8(utf8);
  EXPECT_EQ(encoding.ToUtf8(bytes), utf8) << "no exact form in " << codePage;
  return bytes;
}

class EncodingRun : public testing::TestWithParam<TLanguageCase> {
 protected:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    const TLanguageCase& c = GetParam();
    Db.Reset();
    Db.System.SystemGraphic = "Skin";
    Db.System.StartParty = {1};
    Db.System.PartyCount = 1;
    TQelPlayerItem& hero = Db.Player.GetOrCreate(1);
    hero.Name = Written(c.CodePage, c.Names[0]);
    for (int32_t level = 1; level <= 99; ++level) hero.SetCurve(0, level, 50);
    for (size_t i = 1; i < c.Names.size(); ++i) {
      Db.Item.GetOrCreate(static_cast<int32_t>(i)).Name = Written(c.CodePage, c.Names[i]);
      Db.Vocabulary.SetTerm(static_cast<int32_t>(i), Written(c.CodePage, c.Names[i]));
    }
    TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    TScriptBuilder b;
    b.Cmd(kCmdShowMessage, {}, Written(c.CodePage, c.Message));
    b.Cmd(kCmdMessageLine, {}, "\\N[1]");
    b.Loop().Wait(100).End();
    event.Script = b.Build();
    WriteSmallGame(Root, "Game", "Encoding Test");
    std::filesystem::create_directories(Game + "System");
    text_pictures::MakeSkin().Save(Game + "System/Skin.bmp");
    Root.Write(std::string("Game/") + kDataBaseFileName, Bytes(Db.SaveToBytes()));
  }

  // Runs 101 frames and reads the picture of frame 100.
  void Shoot(const std::string& more = "") {
    const std::string file = Root.Path + "shot.png";
    const std::string command = UserFolders(Root) + "'" + std::string(KESTREL_BINARY_DIR) +
                                "/kestrel' --headless --seed 1 --game-folder '" + Game +
                                "' --frames 101 --screenshot '100:" + file + "' " + more + " >'" + Root.Path +
                                "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Root.Read("err.txt");
    ASSERT_TRUE(simple_png::Read(file, Pixels, Width, Height));
  }
  bool Ink(int x, int y) const {
    const int index = IndexOfWord(Pixels[static_cast<size_t>(y * Width + x)]);
    return index >= kText && index < kText + 80;
  }

  TTempFolder Root;
  std::string Game;
  TQelDataBase Db;
  std::vector<uint16_t> Pixels;
  int Width = 0, Height = 0;
};

bool FontsInstalled(const TLanguageCase& c) {
  for (const std::string& file : {std::string(c.FontFile), TFontFiles::Gothic().SingleByte})
    if (!std::filesystem::exists(file)) return false;
  return true;
}

TEST_P(EncodingRun, MessageShowsTheGlyphsOfItsCodePage) {
  const TLanguageCase& c = GetParam();
  if (!FontsInstalled(c)) GTEST_SKIP() << "the picture is drawn with the system's 12-pixel fonts";
  Shoot();
  const std::string golden = std::string(KESTREL_FIXTURES) + "/windows/message_" + c.Name + ".png";
  if (std::getenv("KESTREL_WRITE_GOLDENS")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(Root.Path + "shot.png", golden, std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<uint16_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(golden, expected, w, h)) << golden;
  EXPECT_TRUE(Pixels == expected) << golden;

  // The probed character: its cell starts at x 8 plus 6 pixels for every
  // byte before it; glyph row 0 is screen row 160 + 8 + 2. Its ink must be
  // the ink its font file has for it.
  const TTextEncoding encoding = *TTextEncoding::FromCodePage(c.CodePage);
  const std::string bytes = Written(c.CodePage, c.Message);
  size_t at = 0;
  for (size_t k = 0; k < c.Probe; ++k) at += encoding.CharLength(bytes, at);
  const TTextChar ch = encoding.CharAt(bytes, at);
  TFontFace face;
  const bool native = c.CodePage == 949;
  ASSERT_TRUE(face.Open(c.FontFile, native ? TFontFace::ECodes::Native : TFontFace::ECodes::Unicode));
  TFontGlyph glyph;
  ASSERT_TRUE(face.Render(native ? UhcToKsc(ch.Code) : encoding.CodePoint(ch.Code), glyph));
  ASSERT_FALSE(glyph.Empty());
  const int left = 8 + 6 * static_cast<int>(at), top = 170;
  const int cell = 6 * static_cast<int>(ch.Length);
  for (int y = 0; y < TFontGlyph::kSize; ++y)
    for (int x = 0; x < cell; ++x)
      EXPECT_EQ(Ink(left + x, top + y), glyph.Ink(x, y)) << "pixel (" << x << ", " << y << ") of character " << c.Probe;
}

TEST_P(EncodingRun, IniAndOptionNameTheCodePage) {
  const TLanguageCase& c = GetParam();
  if (!FontsInstalled(c)) GTEST_SKIP() << "the picture is drawn with the system's 12-pixel fonts";
  std::vector<uint16_t> golden;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(std::string(KESTREL_FIXTURES) + "/windows/message_" + c.Name + ".png", golden, w, h));
  // The ini's key gives the same picture as detection; the option wins over both.
  Root.Write(std::string("Game/") + kGameIniFileName, "[Kestrel]\nGameTitle=Encoding Test\nFullPackageFlag=1\nEncoding=CP" +
                                     std::to_string(c.CodePage) + "\n");
  Shoot();
  EXPECT_TRUE(Pixels == golden);
  Shoot(c.CodePage == 1252 ? "--encoding 1251" : "--encoding windows-1252");
  EXPECT_FALSE(Pixels == golden);
  // The state dump shows the game's text in UTF-8 and names its code page.
  Shoot("--save-on-exit 1 --dump-state '" + Root.Path + "state.json'");
  const std::string state = Root.Read("state.json");
  EXPECT_NE(state.find("\"$encoding\": \"CP" + std::to_string(c.CodePage) + "\""), std::string::npos) << state.substr(0, 200);
  EXPECT_NE(state.find(std::string("\"") + c.Names[0] + "\""), std::string::npos) << "the hero's name in the save header";
}

constexpr const char* kWestern = "/usr/share/fonts/X11/misc/6x12.pcf.gz";
constexpr const char* kHangul = "/usr/share/fonts/X11/75dpi/gulim12.pcf.gz";
constexpr const char* kHanzi = "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf";

INSTANTIATE_TEST_SUITE_P(
    Languages, EncodingRun,
    testing::Values(
        TLanguageCase{"french", 1252, "Café, élan, Ærø", {"Élodie", "Épée", "Défense", "Objets"}, 3, kWestern},
        TLanguageCase{"russian", 1251, "Привет, герой!", {"Алёша", "Меч", "Защита", "Предметы"}, 0, kWestern},
        TLanguageCase{"korean", 949, "안녕하세요, 용사님!", {"민수", "검", "방어", "아이템"}, 1, kHangul},
        TLanguageCase{"chinese", 936, "你好，勇者！欢迎来到村子。", {"小明", "长剑", "防御", "物品"}, 1, kHanzi}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
