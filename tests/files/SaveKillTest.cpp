// Saves killed at random moments: every slot stays whole and loadable, and
// no temporary file outlives the next listing of the slots (a writer killed
// between naming its staged file and renaming it leaves one; with named
// staging every kill mid-write does).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/FilesTestUtil.h"
#include "files/MapTree.h"
#include "files/SaveData.h"
#include "platform/FileSystem.h"
#include "shell/GameFiles.h"

namespace {

class TKillState : public TCatalogBaseItem {
 public:
  int32_t Value = 0;
  std::string Text;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TKillState>()
        .Int(1, "Value", &TKillState::Value, 0)
        .String(2, "Text", &TKillState::Text)
        .Build();
    return binding;
  }
};

constexpr int kSlots = 3;

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SaveKill, KilledSavesLeaveWholeSlotsAndNothingBeside) {
  const struct {
    const char* Name;
    EPlatformStaging Staging;
  } stagings[] = {{"unnamed staging", EPlatformStaging::Unnamed}, {"named staging", EPlatformStaging::Named}};
  std::mt19937 random(20261218);
  for (const auto& s : stagings) {
    TTempFolder folder;
    TQelMapTree tree;
    TQelgSaveData save(tree);
    save.SetLocation({folder.Folder(), "Kill", false, folder.Folder() + "user/"});
    TKillState state;
    state.Text = std::string(512 * 1024, 'k');  // long enough that a kill often lands mid-write
    save.Register(101, state);
    for (int slot = 1; slot <= kSlots; ++slot) save.SaveGame(slot);

    for (int round = 0; round < 25; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Saves round the slots until killed, as the player saving.
        try {
          for (int n = 0;; ++n) {
            state.Value = n;
            const std::vector<uint8_t> bytes = save.SaveBytes();
            if (!PlatformWriteFileAtomically(save.SavePath(n % kSlots + 1), bytes, s.Staging).Ok()) _exit(2);
          }
        } catch (...) {
          _exit(3);
        }
      }
      usleep(std::uniform_int_distribution<useconds_t>(500, 12000)(random));
      ::kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << s.Name << ": the saving child ended by itself, status " << status;
    }
    std::vector<std::string> expected;
    for (int slot = 1; slot <= kSlots; ++slot) {
      state.Value = -1;
      EXPECT_TRUE(save.ReadHeader(slot)) << s.Name << ", slot " << slot;
      EXPECT_TRUE(save.Header().HoldsSave()) << s.Name << ", slot " << slot;
      EXPECT_NO_THROW(EXPECT_TRUE(save.LoadGame(slot))) << s.Name << ", slot " << slot;
      EXPECT_GE(state.Value, 0) << s.Name << ", slot " << slot;
      EXPECT_EQ(state.Text.size(), 512u * 1024) << s.Name << ", slot " << slot;
      expected.push_back(SaveFileName(slot));
    }
    EXPECT_EQ(Entries(folder.Folder()), expected) << s.Name;
  }
}

}  // namespace
