/*
 * Checks that settings survive on disk and that the platform folders follow the environment. The
 * store tests write through one TIniSettings and mostly read through a second one on the same
 * folder, so a value has to come from the file and not from memory. The folder tests replace
 * process-wide environment variables for one scope and put them back afterwards. The last test
 * joins both halves: a headless platform finds its folder from the environment and its settings
 * land there as exact text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/IniSettings.h"
#include "platform/PlatformFolders.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/Errors.h"

namespace {

// A registry-style path serves as one flat section name; its backslashes appear unescaped in the
// file's header line.
const char* const kSection = "Software\\Norvane\\Brightmoor";

// The process id in the folder name keeps test programs running at the same time apart. Removing
// the tree before each test as well as after it clears what an aborted run with the same id left
// behind.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::filesystem::path(::testing::TempDir()) / ("kestrel_settings_" + std::to_string(getpid()));
    std::filesystem::remove_all(Root);
  }
  void TearDown() override { std::filesystem::remove_all(Root); }

  // Neither level exists after SetUp, so a first write has to create both. The closing slash
  // matters because file names are appended directly.
  std::string Folder() const { return (Root / "deep" / "kestrel").string() + "/"; }

  std::filesystem::path Root;
};

// The inner block destroys the first store before the second one opens the folder.
TEST_F(SettingsTest, RoundTripCreatesTheFolderAndSurvivesANewStore) {
  {
    TIniSettings settings(Folder());
    EXPECT_EQ(settings.Read(kSection, "RuntimePackagePath", "none"), "none");
    settings.Write(kSection, "RuntimePackagePath", "/opt/package/");
    settings.Write(kSection, "Other", "1");
    settings.Write("Display", "Zoom", "2");
    settings.Write(kSection, "RuntimePackagePath", "/srv/package/");  // replaces
  }
  TIniSettings reread(Folder());
  EXPECT_EQ(reread.Read(kSection, "RuntimePackagePath", ""), "/srv/package/");
  EXPECT_EQ(reread.Read(kSection, "Other", ""), "1");
  EXPECT_EQ(reread.Read("Display", "Zoom", ""), "2");
  EXPECT_EQ(reread.Read("Display", "Missing", "fallback"), "fallback");
  // Registry names ignore case.
  EXPECT_EQ(reread.Read("software\\norvane\\BRIGHTMOOR", "runtimepackagepath", ""), "/srv/package/");
  // No temporary file is left behind.
  int files = 0;
  // A leftover file would fail both the name check and the count; an empty folder would fail the
  // count alone.
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    EXPECT_EQ(entry.path().filename(), "settings.ini");
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// Carriage returns, blanks around the key and value, comments and lines without an equals sign
// must not disturb the one real entry.
TEST_F(SettingsTest, ReadsAHandWrittenFile) {
  std::filesystem::create_directories(Folder());
  std::ofstream(Folder() + "settings.ini") << "; note\r\n"
                                              "stray line\r\n"
                                              "[Software\\Norvane\\Brightmoor]\r\n"
                                              "  RuntimePackagePath = /home/me/rtp \r\n"
                                              "junk without equals\r\n"
                                              "[Empty]\r\n";
  TIniSettings settings(Folder());
  EXPECT_EQ(settings.Read(kSection, "RuntimePackagePath", ""), "/home/me/rtp");
  // Adding a key to a section that has only a header must keep the entries of the other section,
  // which the second store confirms.
  settings.Write("Empty", "Key", "value");
  TIniSettings reread(Folder());
  EXPECT_EQ(reread.Read(kSection, "RuntimePackagePath", ""), "/home/me/rtp");
  EXPECT_EQ(reread.Read("Empty", "Key", ""), "value");
}

// Each refused text would read back as something else: a line break splits the value, an equals
// sign in the key moves the split, and a bracket ends the section name early.
TEST_F(SettingsTest, RefusesWhatAnIniLineCannotHold) {
  TIniSettings settings(Folder());
  EXPECT_THROW(settings.Write(kSection, "Key", "two\nlines"), EPlatformError);
  EXPECT_THROW(settings.Write(kSection, "a=b", "x"), EPlatformError);
  EXPECT_THROW(settings.Write("bad]section", "Key", "x"), EPlatformError);
  EXPECT_THROW(settings.Write(kSection, "", "x"), EPlatformError);
  // Nothing was written by the refused calls.
  EXPECT_FALSE(std::filesystem::exists(Folder() + "settings.ini"));
}

// The parent is a regular file, so creating the folder fails whatever rights the user running the
// test has.
TEST_F(SettingsTest, UnwritableFolderIsAFileError) {
  std::filesystem::create_directories(Root);
  std::ofstream((Root / "blocker").string()) << "a file, not a folder";
  TIniSettings settings((Root / "blocker" / "kestrel").string() + "/");
  EXPECT_THROW(settings.Write(kSection, "Key", "x"), EFileError);
  EXPECT_EQ(settings.Read(kSection, "Key", "unset"), "unset") << "a failed write is not remembered";
}

// Sets an environment variable for one scope.
class TScopedEnv {
 public:
  // The name is kept as a pointer and must outlive the object, as string literals do. The old
  // value is copied, since setenv may invalidate what getenv returned. A null value unsets the
  // variable.
  TScopedEnv(const char* name, const char* value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = old, HadOld = true;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // HadOld tells a variable that was set but empty from one that was unset, so each is restored as
  // it was.
  ~TScopedEnv() {
    if (HadOld)
      setenv(Name, Old.c_str(), 1);
    else
      unsetenv(Name);
  }

 private:
  const char* Name;
  std::string Old;
  bool HadOld = false;
};

// Unset, empty and relative values all fall back to the folders under HOME; an absolute value is
// used with or without its closing slash.
TEST(PlatformFolders, FollowTheXdgVariablesAndEndInSlash) {
  const struct {
    const char* ConfigHome;
    const char* DataHome;
    const char* Config;
    const char* Data;
  } cases[] = {
      {"/x/config", "/x/data/", "/x/config/kestrel/", "/x/data/kestrel/"},
      {nullptr, nullptr, "/home/tester/.config/kestrel/", "/home/tester/.local/share/kestrel/"},
      {"", "relative/data", "/home/tester/.config/kestrel/", "/home/tester/.local/share/kestrel/"},
  };
  TScopedEnv home("HOME", "/home/tester");
  TScopedEnv temp("TMPDIR", "/var/tmp");
  for (const auto& c : cases) {
    TScopedEnv config("XDG_CONFIG_HOME", c.ConfigHome);
    TScopedEnv data("XDG_DATA_HOME", c.DataHome);
    const TPlatformFolders folders = LocatePlatformFolders();
    EXPECT_EQ(folders.Config, c.Config);
    EXPECT_EQ(folders.Data, c.Data);
    EXPECT_EQ(folders.Temp, "/var/tmp/");
  }
}

TEST(PlatformFolders, ExecutableIsThisTestProgram) {
  const TPlatformFolders folders = LocatePlatformFolders();
  ASSERT_FALSE(folders.ExeFolder.empty());
  EXPECT_EQ(folders.ExeFolder.back(), '/');
  EXPECT_EQ(folders.ExePath.rfind(folders.ExeFolder, 0), 0u);
  EXPECT_NE(folders.ExePath.find("test_platform"), std::string::npos);
}

TEST_F(SettingsTest, HeadlessPlatformStoresSettingsInTheConfigFolder) {
  TScopedEnv config("XDG_CONFIG_HOME", Root.c_str());
  {
    THeadlessPlatform platform(THeadlessOptions{});
    EXPECT_EQ(platform.Folders().Config, Root.string() + "/kestrel/");
    platform.Settings().Write(kSection, "RuntimePackagePath", "/rtp/");
  }
  std::ifstream in(Root.string() + "/kestrel/settings.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole text is compared, which pins the layout: no blanks around the equals sign and plain
  // line feeds.
  EXPECT_EQ(text, "[Software\\Norvane\\Brightmoor]\nRuntimePackagePath=/rtp/\n");
}

}  // namespace
