/*
 * Checks the platform's file functions against a real folder: atomic writes, removal of stale
 * temporaries, the probe for unnamed files and bounded reads. Each test works in its own emptied
 * folder and compares both the file contents and the full list of entries, so a forgotten
 * temporary fails it just as wrong bytes do. The main write tests run once for each staging method
 * and expect the same outcome from both.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;

// Owns a scratch folder that is emptied before and deleted after each test.
class FileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run at the same time apart. Numbers are reused,
    // so a folder left by an earlier run that broke off is removed first.
    Folder = fs::path(testing::TempDir()) / ("kestrel_fs_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  std::string Path(const std::string& name) const { return (Folder / name).string(); }

  TBytes Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  // Directory order is unspecified, so the names are sorted to make them comparable with a fixed
  // list.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path Folder;
};

// The number of a process that has ended and been reaped.
pid_t DeadProcess() {
  const pid_t child = fork();
  // Ends the child without running the exit handlers or flushing the stdio buffers it copied from
  // the test process.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is reaped, an ended child stays a zombie and its number still belongs to an existing
  // process.
  waitpid(child, &status, 0);
  return child;
}

const struct {
  const char* Name;
  EPlatformStaging Staging;
} kStagings[] = {{"unnamed", EPlatformStaging::Unnamed}, {"named", EPlatformStaging::Named}};

TEST_F(FileSystemTest, AtomicWriteCreatesAndReplacesWithNothingLeftBeside) {
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  for (const auto& s : kStagings) {
    const TBytes first(70000, 0x5A);
    ASSERT_TRUE(PlatformWriteFileAtomically(Path("slot.bin"), first, s.Staging).Ok()) << s.Name;
    EXPECT_EQ(Read("slot.bin"), first) << s.Name;
    // Going from 70000 bytes to 3 and then to none shows that no tail of the longer content
    // survives, and that empty data still leaves a file.
    const TBytes second = {1, 2, 3};
    ASSERT_TRUE(PlatformWriteFileAtomically(Path("slot.bin"), second, s.Staging).Ok()) << s.Name;
    EXPECT_EQ(Read("slot.bin"), second) << s.Name;
    ASSERT_TRUE(PlatformWriteFileAtomically(Path("slot.bin"), {}, s.Staging).Ok()) << s.Name;
    EXPECT_TRUE(Read("slot.bin").empty()) << s.Name;
    EXPECT_EQ(Entries(), std::vector<std::string>{"slot.bin"}) << s.Name;
    struct stat info {};
    ASSERT_EQ(stat(Path("slot.bin").c_str(), &info), 0);
    // The file gets the permissions of an ordinarily created one: with a mask of 022, for example,
    // 0666 becomes 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << s.Name;
    // Lets the next staging method start with creating the file again instead of replacing it.
    fs::remove(Path("slot.bin"));
  }
}

TEST_F(FileSystemTest, FailedWriteKeepsTheOldFileAndGivesTheReason) {
  // The inner folder keeps "taken" from being empty, so it cannot simply be replaced.
  fs::create_directories(Folder / "taken" / "inner");
  for (const auto& s : kStagings) {
    Write("slot.bin", "old");
    const struct {
      const char* Name;
      std::string Path;
      int Error;
      const char* Reason;
    } cases[] = {
        {"a folder in the way", Path("taken"), EISDIR, "Is a directory"},
        {"no such folder", Path("missing/slot.bin"), ENOENT, "No such file or directory"},
    };
    for (const auto& c : cases) {
      const TPlatformWriteResult result = PlatformWriteFileAtomically(c.Path, TBytes{1, 2}, s.Staging);
      EXPECT_EQ(result.Error, c.Error) << s.Name << ", " << c.Name;
      EXPECT_EQ(result.Reason(), c.Reason) << s.Name << ", " << c.Name;
    }

    // Larger than the file size limit, as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone; the hard limit stays, so the old value can be set again. 10000
    // bytes do not fit into 4096, which makes the write fail partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TPlatformWriteResult result = PlatformWriteFileAtomically(Path("slot.bin"), TBytes(10000, 7), s.Staging);
    // The limit holds for the whole process, so it is lifted before anything else writes, and the
    // signal's old handling returns after that.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result.Error, EFBIG) << s.Name;
    EXPECT_EQ(result.Reason(), "File too large") << s.Name;

    EXPECT_EQ(Read("slot.bin"), (TBytes{'o', 'l', 'd'})) << s.Name;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"slot.bin", "taken"})) << s.Name;
  }
}

TEST_F(FileSystemTest, StaleTemporariesOfEndedProcessesAreRemoved) {
  const std::string dead = std::to_string(DeadProcess());
  const std::string alive = std::to_string(getpid());
  // A temporary is named after its file, then ".tmp", the writer's process number, a dash and a
  // number. Each name here breaks that form, belongs to another file or names a running process,
  // so it must stay.
  const std::vector<std::string> kept = {
      "Save01.qsd",
      "Save01.qsd.tmp" + alive + "-3",     // a writer still running
      "Save01.qsd.tmp1-0",                 // process 1 always runs
      "Save01.qsd.tmp" + dead + "-x",      // not a temporary name
      "Save01.qsd.tmp" + dead + "-",       // not a temporary name
      "Save01.qsd.tmp-1",                  // no process number
      "Save01.qsd.tmp12345678901-0",       // beyond any process number
      "Save02.qsd.tmp" + dead + "-0",      // another file's
      "xSave01.qsd.tmp" + dead + "-0",     // another file's
  };
  for (const std::string& name : kept) Write(name, "x");
  Write("Save01.qsd.tmp" + dead + "-0", "x");
  Write("Save01.qsd.tmp" + dead + "-17", "x");

  // Just the two names with the dead process and a proper number go. A second call finds nothing
  // more, and a missing folder counts as 0 rather than as an error.
  EXPECT_EQ(PlatformRemoveStaleTemporaries(Path("Save01.qsd")), 2);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(PlatformRemoveStaleTemporaries(Path("Save01.qsd")), 0);
  EXPECT_EQ(PlatformRemoveStaleTemporaries(Path("missing/Save01.qsd")), 0);

  // A successful write tidies its own file's leftovers.
  Write("Save02.qsd.tmp" + dead + "-5", "x");
  // The write removes both the new "-5" file and the "-0" file that the cleanup for Save01 had to
  // leave alone.
  ASSERT_TRUE(PlatformWriteFileAtomically(Path("Save02.qsd"), TBytes{1}).Ok());
  EXPECT_FALSE(fs::exists(Folder / ("Save02.qsd.tmp" + dead + "-0")));
  EXPECT_FALSE(fs::exists(Folder / ("Save02.qsd.tmp" + dead + "-5")));
}

TEST_F(FileSystemTest, UnnamedFilesAreTakenByTheTestFolder) {
  // The test folder lies on a file system with unnamed files (ext4, tmpfs);
  // a folder that does not exist takes none.
  EXPECT_TRUE(PlatformSupportsUnnamedFiles(Folder.string()));
  EXPECT_FALSE(PlatformSupportsUnnamedFiles(Path("missing")));
  // Probing the folder leaves no entry behind.
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(FileSystemTest, BoundedReads) {
  Write("data.bin", "0123456789");
  fs::create_directories(Folder / "folder");
  // One buffer serves all the reads, so content left from an earlier call would show up wherever
  // an empty result is expected.
  TBytes bytes;
  EXPECT_EQ(PlatformReadFile(Path("data.bin"), 10, bytes), EPlatformReadResult::Ok);
  EXPECT_EQ(bytes.size(), 10u);
  // The limit is inclusive: 10 bytes pass with a limit of 10, while a limit of 9 fails and empties
  // the buffer instead of cutting the content short.
  EXPECT_EQ(PlatformReadFile(Path("data.bin"), 9, bytes), EPlatformReadResult::TooLarge);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(PlatformReadFile(Path("folder"), 100, bytes), EPlatformReadResult::CannotOpen);
  EXPECT_EQ(PlatformReadFile(Path("none"), 100, bytes), EPlatformReadResult::CannotOpen);

  const struct {
    const char* Name;
    size_t Count;
    bool Ok;
    std::string Head;
  } cases[] = {
      {"data.bin", 4, true, "0123"},
      {"data.bin", 50, true, "0123456789"},
      {"data.bin", 0, true, ""},
      {"folder", 4, false, ""},
      {"none", 4, false, ""},
  };
  // Reading a head cuts long files and accepts short ones: asking for 50 of 10 bytes gives all 10.
  // A count of 0 succeeds on a readable file, while a folder or a missing file fails.
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformReadFileHead(Path(c.Name), c.Count, bytes), c.Ok) << c.Name << " " << c.Count;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.Head) << c.Name << " " << c.Count;
  }
}

}  // namespace
