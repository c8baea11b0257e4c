/*
 * Checks where the shell finds the run-time package and the game folder, and how it reads values
 * from an ini file. The package tests set up folders and stored settings first, then call Start,
 * then ask for the folder. The environment and the game folder are shared by the whole process, so
 * tests put them back when done.
 */
#include "shell/GameConfig.h"

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "shell/FakeSettings.h"
#include "shell/IniFile.h"
#include "shell/TempFolder.h"

namespace {

// Joined with a slash, the same way TFakeSettings builds its keys.
const std::string kStored = std::string(kPackageSettingsSection) + "/" + kPackageSettingsKey;

class PackageDiscovery : public ::testing::Test {
 protected:
  void Start() {
    TPlatformFolders folders;
    folders.ExeFolder = Exe;
    InitShellEnvironment(&Settings, folders);
  }
  // Detaches the settings store before the fixture's members, which the environment points to, are
  // destroyed.
  void TearDown() override { InitShellEnvironment(nullptr, TPlatformFolders{}); }

  TTempFolder Root;
  // Root must stay declared above this member, whose initializer uses it.
  std::string Exe = Root.MakeFolder("bin");
  TFakeSettings Settings;
};

// A stored value is not checked against the disk and beats an RTP folder beside the executable.
TEST_F(PackageDiscovery, StoredValueIsUsedEvenWhenTheFolderIsGone) {
  Settings.Values[kStored] = "/no/such/folder";
  Root.MakeFolder("bin/RTP");
  Start();
  EXPECT_EQ(RuntimePackageFolder(), "/no/such/folder/");
  EXPECT_EQ(Settings.Writes, 0);
}

TEST_F(PackageDiscovery, RtpBesideTheExecutableIsFoundAndStored) {
  Root.MakeFolder("bin/RTP");
  Start();
  EXPECT_EQ(RuntimePackageFolder(), Exe + "RTP/");
  // The setting is stored without the trailing slash that the returned folder carries.
  EXPECT_EQ(Settings.Values[kStored], Exe + "RTP");
}

TEST_F(PackageDiscovery, InstalledFreePackageIsFound) {
  Root.MakeFolder("share/kestrel/rtp");
  Start();
  EXPECT_EQ(RuntimePackageFolder(), Root.Path + "share/kestrel/rtp/");
}

TEST_F(PackageDiscovery, NothingFound) {
  Start();
  EXPECT_EQ(RuntimePackageFolder(), "");
  EXPECT_EQ(Settings.Writes, 0);
}

TEST_F(PackageDiscovery, OverrideWinsForThisRunWithoutStoring) {
  Settings.Values[kStored] = "/stored";
  Start();
  SetRuntimePackageOverride("/given");
  EXPECT_EQ(RuntimePackageFolder(), "/given/");
  EXPECT_EQ(Settings.Values[kStored], "/stored");
}

// A given path wins and is normalised without having to exist; next comes the working folder if it
// holds Kestrel.qdb, then the executable's folder.
TEST(GameFolder, ResolutionOrder) {
  TTempFolder root;
  std::string withDb = root.MakeFolder("cwd");
  root.Write("cwd/Kestrel.qdb");
  std::string plain = root.MakeFolder("plain");
  std::string exe = root.MakeFolder("exe");
  EXPECT_EQ(ResolveGameFolder(root.Path + "given/../other", withDb, exe), root.Path + "other/");
  EXPECT_EQ(ResolveGameFolder("", withDb, exe), withDb);
  EXPECT_EQ(ResolveGameFolder("", plain, exe), exe);
}

TEST(GameFolder, NameAndIniValues) {
  TTempFolder root;
  root.Write("Quest1/Kestrel.ini", "[kestrel]\r\ngametitle = My Quest \r\nFullPackageFlag=1\r\n");
  SetGameFolder(root.Path + "Quest1");
  EXPECT_EQ(GameFolderName(), "Quest1");
  EXPECT_EQ(GameFolder(), root.Path + "Quest1/");
  EXPECT_EQ(ReadGameTitle(), "My Quest");
  EXPECT_TRUE(IsFullPackage());
  SetGameFolder(root.Path + "Missing");
  EXPECT_EQ(ReadGameTitle(), "Untitled");
  EXPECT_FALSE(IsFullPackage());
  // Clears the process-wide game folder for the tests that follow.
  SetGameFolder("");
}

// A number is read up to the first character that does not fit, so 12abc gives 12, while x has no
// digits and gives the fallback 5.
TEST(IniFile, Values) {
  TIniFile ini = TIniFile::FromText(
      "; comment\n[Other]\nA=9\n[Kestrel]\nA=1\nA=2\nB=\"quoted\"\nC=12abc\nD=-7\nE=x\nF=0\n");
  EXPECT_EQ(ini.ReadInteger("KESTREL", "a", 0), 1);  // first occurrence, any case
  EXPECT_EQ(ini.ReadString("Kestrel", "B", ""), "quoted");
  EXPECT_EQ(ini.ReadInteger("Kestrel", "C", 0), 12);
  EXPECT_EQ(ini.ReadInteger("Kestrel", "D", 0), -7);
  EXPECT_EQ(ini.ReadInteger("Kestrel", "E", 5), 5);
  EXPECT_FALSE(ini.ReadBool("Kestrel", "F", true));
  EXPECT_EQ(ini.ReadString("Kestrel", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("Other", "A", 0), 9);
}

}  // namespace
