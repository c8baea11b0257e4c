// The data tool on games in each code page: check names the detected code
// page, dump shows the text in UTF-8 (bytes that form no character of the
// code page as hex) and build writes every file back byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/SmallGame.h"
#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "database/QelItem.h"
#include "database/QelPlayer.h"
#include "database/Vocabulary.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "script/ScriptBuilder.h"
#include "shell/GameFiles.h"
#include "shell/TempFolder.h"
#include "shell/TextEncoding.h"

namespace {

// Stores a small game's names in one legacy code page, runs the data tool on it as a separate
// process and judges it by its output, its exit status and the files it writes. SetUp builds the
// database, map tree and map unit from one TGameText; the parameterised test then runs check, and
// for each file a dump followed by a build. The runs share one temp folder, where out.txt,
// err.txt, dump.json and back.bin are overwritten, so each result is read before the next run. The
// last test names the code page of a lone map unit by option.
std::string Tool() {
  if (const char* path = std::getenv("KESTREL_DATA_TOOL")) return path;
  return std::string(KESTREL_BINARY_DIR) + "/kestrel-data";
}

// Texts needs at least two entries, for the hero and the map. Each entry from index 2 on becomes
// both an item and a term with the index as its id, and the last one also serves as the message.
struct TGameText {
  int CodePage;
  std::vector<const char*> Texts;  // UTF-8: the hero, the map, then items, terms and a message
  const char* Broken;              // bytes that form no character of the code page
};

class EncodingRoundTrip : public testing::TestWithParam<TGameText> {
 protected:
  // Converts there and back first, so a text that the code page cannot hold fails here and not
  // later as an unclear mismatch in a dump.
  std::string In(const std::string& utf8) const {
    const std::string bytes = Encoding().FromUtf8(utf8);
    EXPECT_EQ(Encoding().ToUtf8(bytes), utf8);
    return bytes;
  }
  TTextEncoding Encoding() const { return *TTextEncoding::FromCodePage(GetParam().CodePage); }

  void SetUp() override {
    const TGameText& c = GetParam();
    Game = Root.MakeFolder("Game");
    TQelDataBase db;
    db.Reset();
    db.Player.GetOrCreate(1).Name = In(c.Texts[0]);
    // Assigned as raw bytes, because In() takes UTF-8 and expects its text to survive the
    // conversion.
    db.Player.GetOrCreate(2).Name = c.Broken;
    for (size_t i = 2; i < c.Texts.size(); ++i) {
      db.Item.GetOrCreate(static_cast<int32_t>(i)).Name = In(c.Texts[i]);
      db.Vocabulary.SetTerm(static_cast<int32_t>(i), In(c.Texts[i]));
    }
    TScriptBuilder b;
    b.Cmd(kCmdShowMessage, {}, In(c.Texts.back()));
    db.CommonEvent.GetOrCreate(1).Script = b.Build();
    Root.Write(std::string("Game/") + kDataBaseFileName, Bytes(db.SaveToBytes()));
    TQelMapTree tree;
    TQelMapTreeItem& item = tree.GetOrCreate(1);
    item.ItemType = 1;
    item.Name = In(c.Texts[1]);
    Root.Write(std::string("Game/") + kMapTreeFileName, Bytes(tree.WriteFile()));
    TQelMap unit = SmallMapUnit();
    unit.PanoramaName = In(c.Texts[1]);
    Root.Write("Game/" + MapUnitFileName(1), Bytes(unit.WriteFile()));
  }

  // Runs the tool; its standard output. check exits with 1 for the
  // pictures this game lacks.
  std::string Run(const std::string& arguments) {
    const std::string out = Root.Path + "out.txt";
    // Standard error gets a file of its own, so that no warning ends up in the JSON that the
    // caller saves and builds from.
    const int status = std::system((Tool() + " " + arguments + " >'" + out + "' 2>'" + Root.Path + "err.txt'").c_str());
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test. A check may end with 0 or 1, while dump and build must end with 0.
    const int expected = arguments.rfind("check", 0) == 0 ? 1 : 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= expected) << arguments << "\n" << Root.Read("err.txt");
    return Root.Read("out.txt");
  }

  TTempFolder Root;
  // File names are appended to this path with nothing between, so it has to end in a separator.
  std::string Game;
};

TEST_P(EncodingRoundTrip, DumpShowsUtf8AndBuildWritesTheSameBytes) {
  const TGameText& c = GetParam();
  const std::string check = Run("check '" + Game + "'");
  EXPECT_NE(check.find("encoding: " + Encoding().Name() + " (" + Encoding().Description() + ") from detected"),
            std::string::npos)
      << check;
  // Each file is paired with a text it must show: the database has the hero's name, the tree and
  // the unit have the map's.
  const std::pair<std::string, const char*> files[] = {
      {kDataBaseFileName, c.Texts[0]}, {kMapTreeFileName, c.Texts[1]}, {MapUnitFileName(1), c.Texts[1]}};
  for (const auto& [file, text] : files) {
    const std::string json = Run("dump '" + Game + file + "'");
    // The names in UTF-8, the code page named unless it is Shift-JIS.
    EXPECT_NE(json.find(std::string("\"") + text + "\""), std::string::npos) << file << "\n" << json.substr(0, 400);
    // Comparing two truth values tests both directions: for 1252 the key must be there, for 932
    // finding it is a failure.
    EXPECT_EQ(json.find("\"$encoding\": \"" + Encoding().Name() + "\"") != std::string::npos, c.CodePage != 932)
        << file;
    Root.Write("dump.json", json);
    // No code page is passed here, so all that build needs to restore the bytes has to be in the
    // JSON.
    Run("build '" + Root.Path + "dump.json' '" + Root.Path + "back.bin'");
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two binary files into the log.
    EXPECT_TRUE(Root.Read("back.bin") == Root.Read("Game/" + std::string(file))) << file << " did not come back";
  }
  // The broken name is kept as its bytes.
  EXPECT_NE(Run("dump '" + Game + kDataBaseFileName + "'").find("\"hex\""), std::string::npos);
}

// In the double-byte pages 932, 949, 936 and 950 the broken byte is a lead byte with no second
// byte after it; in 1252, 1250 and 1251 it is a value with no character assigned.
INSTANTIATE_TEST_SUITE_P(
    CodePages, EncodingRoundTrip,
    testing::Values(TGameText{932, {"アレックス", "はじまりの村", "やくそう", "こうげき", "よく来たな、勇者よ。"}, "\x82"},
                    TGameText{1252, {"Élodie", "Forêt", "Épée", "Défense", "Café, élan, Ærø"}, "\x81"},
                    TGameText{1250, {"Łucja", "Wieś", "Miecz", "Obrona", "Zażółć gęślą jaźń"}, "\x81"},
                    TGameText{1251, {"Алёша", "Деревня", "Меч", "Защита", "Привет, герой!"}, "\x98"},
                    TGameText{949, {"민수", "시작의 마을", "검", "방어", "안녕하세요, 용사님!"}, "\xB0"},
                    TGameText{936, {"小明", "新手村", "长剑", "防御", "你好，勇者！"}, "\xD6"},
                    TGameText{950, {"小明", "新手村", "長劍", "防禦", "你好，勇者！"}, "\xA4"}),
    [](const auto& info) { return "CP" + std::to_string(info.param.CodePage); });

TEST(EncodingOption, NamesTheCodePageOfAFileOutsideItsGame) {
  TTempFolder root;
  TQelMap unit = SmallMapUnit();
  const TTextEncoding cyrillic = *TTextEncoding::FromCodePage(1251);
  unit.PanoramaName = cyrillic.FromUtf8("Небо");
  // The unit lies in a folder with no database or map tree beside it, so the option is what tells
  // the tool its code page.
  const std::string file = root.Write("lone/" + MapUnitFileName(1), Bytes(unit.WriteFile()));
  const std::string out = root.Path + "out.json";
  ASSERT_EQ(std::system((Tool() + " dump --encoding 1251 '" + file + "' >'" + out + "'").c_str()), 0);
  EXPECT_NE(root.Read("out.json").find("\"PanoramaName\": \"Небо\""), std::string::npos) << root.Read("out.json");
  // An unknown name must end in an error and not fall back to some other code page.
  EXPECT_NE(std::system((Tool() + " dump --encoding Klingon '" + file + "' >/dev/null 2>&1").c_str()), 0);
  // A document naming an unknown code page is refused.
  root.Write("bad.json", R"({"$file": "QelMapUnit", "$encoding": "Klingon", "Map": {}})");
  EXPECT_NE(std::system((Tool() + " build '" + root.Path + "bad.json' '" + root.Path + "bad.bin' 2>/dev/null").c_str()), 0);
}

}  // namespace
