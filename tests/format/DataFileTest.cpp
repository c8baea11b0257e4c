/*
 * Writes real files, reads them back whole or through a parser, and compares the exact texts of
 * the errors raised on the way. The fixture gives its tests an empty folder and deletes it
 * afterwards; the read error texts are checked on byte vectors alone, without a disk. A read error
 * starts with a position or a cause and gains the file name once the loader knows it.
 */
#include "format/DataFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "format/StreamUtils.h"

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process ID keeps test processes running side by side out of each other's folder. The
    // trailing slash is needed, since the tests build paths by plain concatenation.
    Folder = testing::TempDir() + "kestrel_datafile_" + std::to_string(getpid()) + "/";
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string Folder;
};

TEST_F(DataFileTest, WritesReadsAndNamesTheFileWhenItCannot) {
  const std::string path = Folder + "whole.bin";
  const TBytes bytes(70000, 0x5A);
  // A folder that is not empty stands where the last case below wants to write its file.
  fs::create_directories(Folder + "taken/inner");
  WriteDataFileAtomically(path, bytes);
  EXPECT_EQ(ReadDataFile(path), bytes);
  // Writing nothing over the 70000 bytes must leave an existing file of length 0, not the old
  // content and not a missing file.
  WriteDataFileAtomically(path, {});
  EXPECT_TRUE(ReadDataFile(path).empty());
  EXPECT_TRUE(DataFileExists(path));
  EXPECT_FALSE(DataFileExists(Folder));

  const struct {
    const char* Name;
    std::function<void()> Run;
    std::string Message;
  } cases[] = {
      {"missing file", [&] { ReadDataFile(Folder + "none.qdb"); }, "The file " + Folder + "none.qdb cannot be opened."},
      {"folder read as a file", [&] { ReadDataFile(Folder); }, "The file " + Folder + " cannot be opened."},
      {"missing folder", [&] { WriteDataFileAtomically(Folder + "no/x.qsd", bytes); },
       "The file " + Folder + "no/x.qsd cannot be created.\r(No such file or directory)"},
      {"folder in the way", [&] { WriteDataFileAtomically(Folder + "taken", bytes); },
       "The file " + Folder + "taken cannot be created.\r(Is a directory)"},
  };
  for (const auto& c : cases) {
    try {
      c.Run();
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EFileError& e) {
      EXPECT_EQ(e.what(), c.Message) << c.Name;
    }
  }
}

TEST_F(DataFileTest, FileAboveTheBoundIsRefusedUnread) {
  const std::string path = Folder + "Map0002.qmu";
  WriteDataFileAtomically(path, {});
  // One byte above the bound is the smallest size that must be refused.
  fs::resize_file(path, kMaxDataFileSize + 1);  // sparse: takes no disk space
  try {
    ReadDataFile(path);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error\r(Map0002.qmu: larger than 512 MB)");
  }
}

// The texts a read error has once the file it came from is named.
TEST(ReadErrorTest, NamesTheFileAndWhereReadingStopped) {
  // StoppedAt takes a pointer, and InFile turns it into an offset only if it lies in the given
  // bytes. The end itself still counts, giving offset 6 here, while a pointer into elsewhere gets
  // the name without an offset.
  const TBytes file = {0x0A, 1, 2, 3, 4, 5};
  const TBytes elsewhere = {9, 9};
  const struct {
    const char* Name;
    EReadError Error;
    std::string Plain;  // before the file is named
    std::string Named;
  } cases[] = {
      {"stopped inside", EReadError::StoppedAt(file.data() + 4), "Stream read error",
       "Stream read error\r(Map0003.qmu, offset 4)"},
      {"stopped at the end", EReadError::StoppedAt(file.data() + file.size()), "Stream read error",
       "Stream read error\r(Map0003.qmu, offset 6)"},
      {"stopped in a copy", EReadError::StoppedAt(elsewhere.data()), "Stream read error",
       "Stream read error\r(Map0003.qmu)"},
      {"a cause", EReadError::Because("map size 0 x 15 tiles"), "Stream read error\r(map size 0 x 15 tiles)",
       "Stream read error\r(Map0003.qmu: map size 0 x 15 tiles)"},
      {"a wrong header", EReadError(kBadHeaderMessage), kBadHeaderMessage, kBadHeaderMessage},
      {"named twice", EReadError::StoppedAt(file.data()).InFile("Kestrel.qdb", file), "Stream read error\r(Kestrel.qdb, offset 0)",
       "Stream read error\r(Kestrel.qdb, offset 0)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Error.what(), c.Plain) << c.Name;
    // An error that already names a file keeps that name: Kestrel.qdb stays although Map0003.qmu
    // is passed here.
    EXPECT_EQ(c.Error.InFile("Map0003.qmu", file).what(), c.Named) << c.Name;
  }
}

TEST_F(DataFileTest, ParsingErrorsNameTheFile) {
  const std::string path = Folder + "Kestrel.qmt";
  // The length byte promises three characters but two follow, so reading stops behind the length,
  // at offset 1.
  WriteDataFileAtomically(path, TBytes{0x03, 'a', 'b'});
  try {
    LoadDataFile(path, [](std::span<const uint8_t> bytes) {
      TStreamReader stream(bytes);
      ReadBerString(stream);
    });
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error\r(Kestrel.qmt, offset 1)");
  }
  // What the parser returns comes through.
  EXPECT_EQ(LoadDataFile(path, [](std::span<const uint8_t> bytes) { return bytes.size(); }), 3u);
  EXPECT_EQ(DataFileName("/games/quest/Map0003.qmu"), "Map0003.qmu");
  EXPECT_EQ(DataFileName("Save01.qsd"), "Save01.qsd");
}

}  // namespace
