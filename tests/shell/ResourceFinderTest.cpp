#include "shell/ResourceFinder.h"

#include <gtest/gtest.h>

#include "shell/GameConfig.h"
#include "shell/FakeSettings.h"
#include "shell/TempFolder.h"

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
