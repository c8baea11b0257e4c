#include "shell/ResourceFinder.h"

#include <gtest/gtest.h>

#include "shell/GameConfig.h"
#include "shell/FakeSettings.h"
#include "shell/TempFolder.h"
#include "shell/TextEncoding.h"

namespace {

// A game folder and a run-time package side by side; the package is known
// through the settings store.
class ResourceFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = Root.MakeFolder("game");
    Package = Root.MakeFolder("rtp");
    Settings.Values[std::string(kPackageSettingsSection) + "/" + kPackageSettingsKey] = Package;
    TPlatformFolders folders;
    folders.ExeFolder = Root.MakeFolder("bin");
    InitShellEnvironment(&Settings, folders);
    SetGameFolder(Game);
    ClearResourceIndex();
  }
  void TearDown() override {
    InitShellEnvironment(nullptr, TPlatformFolders{});
    SetGameFolder("");
    ClearResourceIndex();
  }

  TTempFolder Root;
  TFakeSettings Settings;
  std::string Game, Package;
};

TEST_F(ResourceFinderTest, ExtensionOrderWinsWithinAFolder) {
  Root.Write("game/Picture/a.png");
  Root.Write("game/Picture/a.bmp");
  EXPECT_EQ(FindResourceFile("a", "Picture", PictureExtensions), Game + "Picture/a.bmp");
}

TEST_F(ResourceFinderTest, GameFolderBeforePackage) {
  Root.Write("game/Music/Town.mp3");
  Root.Write("rtp/Music/Town.mid");
  EXPECT_EQ(FindResourceFile("Town", "Music", MusicExtensions), Game + "Music/Town.mp3");
}

TEST_F(ResourceFinderTest, PackageWhenTheGameHasOnlyAnUnlistedExtension) {
  Root.Write("game/Picture/hero.gif");
  Root.Write("rtp/Picture/hero.xyz");
  EXPECT_EQ(FindResourceFile("hero", "Picture", PictureExtensions), Package + "Picture/hero.xyz");
}

TEST_F(ResourceFinderTest, MatchesRegardlessOfLetterCaseAndKeepsTheDiskName) {
  Root.Write("game/charset/HERO1.PNG");
  EXPECT_EQ(FindResourceFile("Hero1", "CharSet", PictureExtensions), Game + "charset/HERO1.PNG");
}

TEST_F(ResourceFinderTest, ExactSpellingWinsOverACaseVariant) {
  Root.Write("game/Picture/Hero.png");
  Root.Write("game/Picture/hero.png");
  EXPECT_EQ(FindResourceFile("Hero", "Picture", PictureExtensions), Game + "Picture/Hero.png");
  EXPECT_EQ(FindResourceFile("hero", "Picture", PictureExtensions), Game + "Picture/hero.png");
}

TEST_F(ResourceFinderTest, ShiftJisNameMatchesUtf8NameOnDisk) {
  // "ソ" (0x83 0x5C: its second byte is a backslash) and "夢" in Shift-JIS.
  Root.Write("game/Sound/\xE3\x82\xBD\xE5\xA4\xA2.wav");
  EXPECT_EQ(FindResourceFile("\x83\x5C\x96\xB2", "Sound", SoundExtensions),
            Game + "Sound/\xE3\x82\xBD\xE5\xA4\xA2.wav");
}

struct TCodePageName {
  int CodePage;
  const char* Name;  // in the code page, as the data files hold it
  const char* Utf8;
};

// A name in the game's code page finds its file named on disk in UTF-8 or
// in that code page itself, whatever the letter case of the ASCII part.
TEST_F(ResourceFinderTest, NamesInTheGameCodePageMatchEitherFormOnDisk) {
  for (const TCodePageName& c : std::vector<TCodePageName>{
           {1252, "Caf\xE9", "Café"},
           {1251, "\xCC\xE5\xF7", "Меч"},
           {949, "\xB0\xCB", "검"},
           {950, "\xA5\x5C\xAF\xE0", "功能"},  // a trail byte that is a backslash
           {936, "\xB3\xA4\xBD\xA3", "长剑"}}) {
    const TScopedGameEncoding scoped(*TTextEncoding::FromCodePage(c.CodePage));
    const std::string cp = std::to_string(c.CodePage);
    Root.Write("game/Sound" + cp + "/" + c.Utf8 + ".WAV");
    Root.Write("game/Picture" + cp + "/" + c.Name + ".png");
    EXPECT_EQ(FindResourceFile(c.Name, "Sound" + cp, SoundExtensions), Game + "Sound" + cp + "/" + c.Utf8 + ".WAV")
        << cp;
    EXPECT_EQ(FindResourceFile(c.Name, "Picture" + cp, PictureExtensions),
              Game + "Picture" + cp + "/" + c.Name + ".png")
        << cp;
  }
  // A name on disk in the code page matches regardless of ASCII letter case too.
  Root.Write("game/Music/BATAILLE \xC9PIQUE.MID");
  const TScopedGameEncoding scoped(*TTextEncoding::FromCodePage(1252));
  EXPECT_EQ(FindResourceFile("Bataille \xC9pique", "Music", MusicExtensions), Game + "Music/BATAILLE \xC9PIQUE.MID");
}

TEST_F(ResourceFinderTest, NamesThatLeaveTheFolderResolveToNothing) {
  Root.Write("game/secret.wav");
  Root.Write("game/Sound/x/y.wav");
  for (const std::string& name : std::vector<std::string>{"../secret", "..\\secret", "x/y", "/etc/passwd", "..", std::string("a\0b", 3)}) {
    EXPECT_EQ(FindResourceFile(name, "Sound", SoundExtensions), name) << name;
  }
}

TEST_F(ResourceFinderTest, MissingAndEmptyNames) {
  EXPECT_EQ(FindResourceFile("", "Sound", SoundExtensions), "");
  EXPECT_EQ(FindResourceFile("Nothing", "Sound", SoundExtensions), "Nothing");
  // A folder of the wanted name is not a file.
  Root.MakeFolder("game/Sound/Boom.wav");
  EXPECT_EQ(FindResourceFile("Boom", "Sound", SoundExtensions), "Boom");
}

TEST_F(ResourceFinderTest, WithoutPackageOnlyTheGameFolderIsSearched) {
  Settings.Values.clear();
  InitShellEnvironment(&Settings, TPlatformFolders{});  // no executable folder either
  Root.Write("rtp/Sound/a.wav");
  EXPECT_EQ(RuntimePackageFolder(), "");
  EXPECT_EQ(FindResourceFile("a", "Sound", SoundExtensions), "a");
}

TEST(IsRiffFile, ByFirstFourBytes) {
  TTempFolder dir;
  EXPECT_TRUE(IsRiffFile(dir.Write("a.avi", "RIFF....AVI ")));
  EXPECT_FALSE(IsRiffFile(dir.Write("b.mpg", "\x00\x00\x01\xBA")));
  EXPECT_FALSE(IsRiffFile(dir.Write("c", "RIF")));
  EXPECT_FALSE(IsRiffFile(dir.Path + "missing"));
}

}  // namespace
