// Saving through the save screen, continuing from the title's menu, a save
// that cannot be written, and the game over's way back to the title: headless
// runs of the program with frames worked out from the scenes' fades.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "app/SmallGame.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/SaveData.h"
#include "graphics/ImageBuilders.h"
#include "graphics/SystemGraphicFixture.h"
#include "script/ScriptBuilder.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "world/QelgSystem.h"

namespace {

// Frames of a new game: the reset pause (0 to 19), the title's waits of 48
// and 16 frames (20 to 83) and the field's fade-in with step 3 (84 to 117).
constexpr int kFieldStart = 20 + 48 + 16 + 34;
// The field's first pass opens the save screen: its fade-out with step 10,
// then the screen's fade-in with step 20. Keys count from the next frame.
constexpr int kSaveScreenKeys = kFieldStart + 10 + 5;
// The title's menu fades in with step 20 after the reset pause.
constexpr int kTitleKeys = 20 + 5;

class SaveLoadRun : public ::testing::Test {
 public:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    Db.Reset();
    Db.System.SystemGraphic = "Skin";
    Db.System.StartParty = {1};
    Db.System.PartyCount = 1;
    Db.Player.GetOrCreate(1).Name = "Alex";
    for (int32_t level = 1; level <= 99; ++level) Db.Player.GetOrCreate(1).SetCurve(0, level, 50);
    Db.Vocabulary.SetTerm(146, "Save where?");
    Db.Vocabulary.SetTerm(147, "Load which?");
    Db.Vocabulary.SetTerm(148, "File");
    // Common event 1: note the start, open the save screen, note its end.
    TScriptBuilder b;
    b.SetVar(5, 0, 42).SetVar(6, 1, 1).Cmd(kCmdOpenSaveScreen).SetVar(7, 0, 1);
    b.Loop().Wait(100).End();
    TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    event.Script = b.Build();
    WriteSmallGame(Root, "Game", "Save Test");
    std::filesystem::create_directories(Game + "System");
    text_pictures::MakeSkin().Save(Game + "System/Skin.bmp");
    Env = UserFolders(Root);
  }

  int Run(int frames, const std::string& input, const std::string& more = "") {
    Root.Write("Game/Kestrel.qdb", Bytes(Db.SaveToBytes()));
    const std::string script = Root.Write("input.txt", input);
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) +
                                "/kestrel' --headless --seed 1 --game-folder '" + Game + "' --frames " +
                                std::to_string(frames) + " --input '" + script + "' " + more + " >'" + Root.Path +
                                "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // What the tests read of a slot's system state.
  struct TSaved {
    int32_t SaveCount = 0, LastSaveSlot = 0;
    int32_t V5 = 0, V6 = 0, V7 = 0;
  };
  TSaved Slot(int slot) {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    TQelgSystem system;
    system.Reset();
    data.Register(101, system);
    char name[16];
    std::snprintf(name, sizeof name, "Save%02d.qsd", slot);
    const std::string bytes = Root.Read("Game/" + std::string(name));
    data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return {system.SaveCount, system.LastSaveSlot, system.GetVariable(5), system.GetVariable(6), system.GetVariable(7)};
  }
  bool SlotExists(int slot) const {
    char name[16];
    std::snprintf(name, sizeof name, "Save%02d.qsd", slot);
    return std::filesystem::is_regular_file(Game + name);
  }
  static std::string At(int frame, const char* key) { return std::to_string(frame) + " " + key + "\n"; }

  TTempFolder Root;
  std::string Game, Env;
  TQelDataBase Db;
};

TEST_F(SaveLoadRun, SaveToSlotThreeThenContinueFromTheTitle) {
  // The cursor starts on slot 1 (the last slot saved to); two downs, then
  // the decision saves and the screen fades out back to the field.
  const std::string save = At(kSaveScreenKeys + 5, "Down") + At(kSaveScreenKeys + 10, "Down") +
                           At(kSaveScreenKeys + 15, "Decision");
  ASSERT_EQ(Run(kSaveScreenKeys + 60, save), 0) << Root.Read("err.txt");
  ASSERT_TRUE(SlotExists(3));
  EXPECT_FALSE(SlotExists(1));
  const TSaved saved = Slot(3);
  EXPECT_EQ(saved.SaveCount, 1);
  EXPECT_EQ(saved.LastSaveSlot, 3);
  EXPECT_EQ(saved.V5, 42);
  EXPECT_EQ(saved.V7, 0);  // saved while the screen was open

  // Continue is chosen at once (the cursor starts on it when a slot holds a
  // save); the load screen's cursor starts on the newest save, slot 3.
  // The decision loads it: the fade-out of 5 frames, the waits of 48 and 16
  // frames and the field's fade-in of 34 frames.
  const int menu = kTitleKeys + 5;
  const int load = menu + 5 + 5 + 10;
  const int field = load + 5 + 48 + 16 + 34;
  ASSERT_EQ(Run(field + 30, At(menu, "Decision") + At(load, "Decision"), "--title --save-on-exit 9"), 0)
      << Root.Read("err.txt");
  const TSaved loaded = Slot(9);
  EXPECT_EQ(loaded.SaveCount, 1);
  EXPECT_EQ(loaded.LastSaveSlot, 3);
  EXPECT_EQ(loaded.V5, 42);
  EXPECT_EQ(loaded.V6, 1);  // the script went on, it did not start again
  EXPECT_EQ(loaded.V7, 1);
}

TEST_F(SaveLoadRun, ADamagedSaveBuzzesAndTheLoadScreenStays) {
  const std::string save = At(kSaveScreenKeys + 5, "Down") + At(kSaveScreenKeys + 10, "Down") +
                           At(kSaveScreenKeys + 15, "Decision");
  ASSERT_EQ(Run(kSaveScreenKeys + 60, save), 0) << Root.Read("err.txt");
  // The end of the file cut off: the header still reads, the world does not.
  const std::string whole = Root.Read("Game/Save03.qsd");
  Root.Write("Game/Save03.qsd", whole.substr(0, whole.size() - 3));
  // Continue, the decision on slot 3 (which fails), then a cancel back to
  // the title; the title's menu shows again.
  const int menu = kTitleKeys + 5;
  const int load = menu + 5 + 5 + 10;
  // The two screens 20 frames apart, where the cursor blinks alike.
  const int cancel = load + 30;
  const std::string before = Root.Path + "before.png", after = Root.Path + "after.png", title = Root.Path + "title.png";
  ASSERT_EQ(Run(cancel + 40, At(menu, "Decision") + At(load, "Decision") + At(cancel, "Cancel"),
                "--title --screenshot '" + std::to_string(load - 1) + ":" + before + "' --screenshot '" +
                    std::to_string(load + 19) + ":" + after + "' --screenshot '" + std::to_string(cancel + 30) + ":" +
                    title + "'"),
            0)
      << Root.Read("err.txt");
  std::vector<uint16_t> a, b, t;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(before, a, w, h));
  ASSERT_TRUE(simple_png::Read(after, b, w, h));
  ASSERT_TRUE(simple_png::Read(title, t, w, h));
  ASSERT_EQ(a.size(), 320u * 240u);
  ASSERT_EQ(b.size(), a.size());
  ASSERT_EQ(t.size(), a.size());
  // Still the load screen: the slots as they were (above the blinking
  // arrow), the help line naming the failure.
  EXPECT_NE(std::vector<uint16_t>(a.begin(), a.begin() + 320 * 32), std::vector<uint16_t>(b.begin(), b.begin() + 320 * 32));
  EXPECT_EQ(std::vector<uint16_t>(a.begin() + 320 * 40, a.begin() + 320 * 232),
            std::vector<uint16_t>(b.begin() + 320 * 40, b.begin() + 320 * 232));
  // Back at the title: no help window at the top, the menu in the middle.
  EXPECT_EQ(t[0], 0);
  EXPECT_NE(t[320 * 180 + 160], 0);
  // The save is left as it was.
  EXPECT_EQ(Root.Read("Game/Save03.qsd"), whole.substr(0, whole.size() - 3));
}

TEST_F(SaveLoadRun, ALastSaveSlotOutsideTheListPutsTheCursorOnTheLastSlot) {
  // The script opens the save screen again and again.
  TScriptBuilder b;
  b.Label(1).Cmd(kCmdOpenSaveScreen).SetVar(7, 1, 1).Jump(1);
  Db.CommonEvent.GetOrCreate(1).Script = b.Build();
  ASSERT_EQ(Run(kSaveScreenKeys + 40, At(kSaveScreenKeys + 5, "Decision")), 0) << Root.Read("err.txt");
  ASSERT_TRUE(SlotExists(1));
  // A save that says slot 40 was the last one saved to.
  {
    TQelMapTree tree;
    TQelgSaveData data(tree);
    TQelgSystem system;
    system.Reset();
    data.Register(101, system);
    const std::string bytes = Root.Read("Game/Save01.qsd");
    data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    system.LastSaveSlot = 40;
    const std::vector<uint8_t> patched = data.SaveBytes();
    Root.Write("Game/Save01.qsd", std::string(patched.begin(), patched.end()));
  }
  // Continued, the script opens the save screen once more (the field's
  // fade-out of 10 frames and the screen's fade-in of 5 after the load's
  // first field pass); the decision saves to the slot under the cursor.
  const int keys = 20 + 10 + 5 + 10;
  ASSERT_EQ(Run(keys + 40, At(keys, "Decision"), "--load-slot 1"), 0) << Root.Read("err.txt");
  ASSERT_TRUE(SlotExists(15));
  EXPECT_EQ(Slot(15).LastSaveSlot, 15);
}

TEST_F(SaveLoadRun, AFailedSaveRestoresTheCountersAndStaysOnTheScreen) {
  // A folder where slot 1's file should be: the rename over it fails.
  std::filesystem::create_directories(Game + "Save01.qsd/in the way");
  // The decision on slot 1 fails and the screen stays; one down and the
  // decision save to slot 2.
  const std::string input = At(kSaveScreenKeys + 5, "Decision") + At(kSaveScreenKeys + 15, "Down") +
                            At(kSaveScreenKeys + 20, "Decision");
  ASSERT_EQ(Run(kSaveScreenKeys + 60, input), 0) << Root.Read("err.txt");
  EXPECT_TRUE(std::filesystem::is_directory(Game + "Save01.qsd/in the way"));
  ASSERT_TRUE(SlotExists(2));
  const TSaved saved = Slot(2);
  EXPECT_EQ(saved.SaveCount, 1);
  EXPECT_EQ(saved.LastSaveSlot, 2);
}

TEST_F(SaveLoadRun, AFailedSaveLeavesTheOldSaveWhole) {
  // First a small save in slot 1.
  ASSERT_EQ(Run(kSaveScreenKeys + 60, At(kSaveScreenKeys + 5, "Decision")), 0) << Root.Read("err.txt");
  ASSERT_TRUE(SlotExists(1));
  const std::string old = Root.Read("Game/Save01.qsd");
  // Then a game whose save is larger than the file size limit of the run,
  // as on a full disk: its decision fails, the cancel returns to the field.
  TScriptBuilder big;
  big.SetVar(3000, 0, 1).Cmd(kCmdOpenSaveScreen).SetVar(7, 0, 1);
  big.Loop().Wait(100).End();
  Db.CommonEvent.GetOrCreate(1).Script = big.Build();
  ASSERT_LT(old.size() + 2048, 8192u);
  const std::string input = At(kSaveScreenKeys + 5, "Decision") + At(kSaveScreenKeys + 15, "Cancel");
  // 16 blocks of 512 bytes; the signal ignored, a write past it fails.
  Env = "trap '' XFSZ; ulimit -f 16; " + Env;
  const std::string before = Root.Path + "before.png", after = Root.Path + "after.png";
  ASSERT_EQ(Run(kSaveScreenKeys + 40, input,
                "--screenshot '" + std::to_string(kSaveScreenKeys + 2) + ":" + before + "' --screenshot '" +
                    std::to_string(kSaveScreenKeys + 10) + ":" + after + "'"),
            0)
      << Root.Read("err.txt");
  EXPECT_EQ(Root.Read("Game/Save01.qsd"), old);
  // Still on the save screen: the slots are unchanged, the help line shows
  // the failure instead of the prompt.
  std::vector<uint16_t> a, b;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(before, a, w, h));
  ASSERT_TRUE(simple_png::Read(after, b, w, h));
  ASSERT_EQ(a.size(), 320u * 240u);
  ASSERT_EQ(b.size(), a.size());
  const auto help = [](const std::vector<uint16_t>& p) { return std::vector<uint16_t>(p.begin(), p.begin() + 320 * 32); };
  EXPECT_NE(help(a), help(b));
  EXPECT_EQ(std::vector<uint16_t>(a.begin() + 320 * 104, a.end()), std::vector<uint16_t>(b.begin() + 320 * 104, b.end()));
}

TEST_F(SaveLoadRun, GameOverShowsItsPictureAndAKeyReturnsToTheTitle) {
  // A red game-over picture; the script calls the game over at once.
  image_builders::TBmpSpec spec;
  spec.Width = 320;
  spec.Height = 240;
  spec.Palette = {{0, 0, 0}, {248, 0, 0}};
  spec.Rows.assign(240, image_builders::TBytes(320, 1));
  const image_builders::TBytes bmp = MakeBmp(spec);
  std::filesystem::create_directories(Game + "GameOver");
  Root.Write("Game/GameOver/End.bmp", std::string(bmp.begin(), bmp.end()));
  Db.System.GameOverPicture = "End";
  TScriptBuilder b;
  b.Cmd(kCmdGameOver).Loop().Wait(100).End();
  Db.CommonEvent.GetOrCreate(1).Script = b.Build();
  // From the title's menu: new game (the fade-out of 5 frames, the waits of
  // 64 frames, the field's fade-in of 34 frames), whose first pass fades out
  // with step 3 (34 frames); the picture fades in with step 1 (100 frames).
  // A key fades it out (100 frames), the reset pauses 20 frames and the
  // title's menu fades in again (5 frames).
  const int start = kTitleKeys + 5;
  const int shown = start + 5 + 64 + 34 + 34 + 100;
  const int key = shown + 10;
  const int title = key + 100 + 20 + 5;
  const std::string picture = Root.Path + "over.png", menu = Root.Path + "title.png";
  ASSERT_EQ(Run(title + 20, At(start, "Decision") + At(key, "Decision"),
                "--title --screenshot '" + std::to_string(key - 1) + ":" + picture + "' --screenshot '" +
                    std::to_string(title + 10) + ":" + menu + "'"),
            0)
      << Root.Read("err.txt");
  std::vector<uint16_t> over, back;
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(picture, over, w, h));
  ASSERT_EQ(over.size(), 320u * 240u);
  EXPECT_EQ(over[0], simple_png::Rgb565(248, 0, 0));
  EXPECT_EQ(over[320 * 240 - 1], simple_png::Rgb565(248, 0, 0));
  // Back at the title the menu stands in the middle of a black screen (the
  // game has no title picture).
  ASSERT_TRUE(simple_png::Read(menu, back, w, h));
  ASSERT_EQ(back.size(), 320u * 240u);
  EXPECT_EQ(back[0], 0);
  EXPECT_NE(back[320 * 180 + 160], 0);
}

bool SystemFontsInstalled() {
  for (const char* file : {"/usr/share/fonts/X11/misc/shnm6x12r.pcf.gz", "/usr/share/fonts/X11/misc/shnmk12.pcf.gz"})
    if (!std::filesystem::exists(file)) return false;
  return true;
}

// The screen of a run against a checked PNG below tests/fixtures; with
// KESTREL_WRITE_GOLDENS set the PNG is written instead.
void ExpectGolden(const std::string& shot, const std::string& relative, std::vector<uint16_t>& pixels) {
  const std::string golden = std::string(KESTREL_FIXTURES) + "/" + relative;
  if (std::getenv("KESTREL_WRITE_GOLDENS"))
    std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
  int w = 0, h = 0;
  ASSERT_TRUE(simple_png::Read(shot, pixels, w, h));
  ASSERT_EQ(pixels.size(), 320u * 240u);
  std::vector<uint16_t> expected;
  ASSERT_TRUE(simple_png::Read(golden, expected, w, h)) << golden;
  EXPECT_TRUE(pixels == expected) << relative;
}

using text_pictures::IndexOfWord;

TEST_F(SaveLoadRun, GoldenTitleScreen) {
  if (!SystemFontsInstalled()) GTEST_SKIP() << "the picture is drawn with the system's 12-pixel fonts";
  // A title picture of two bands; no save yet, so continue is greyed and
  // the cursor stands on new game.
  image_builders::TBmpSpec spec;
  spec.Width = 320;
  spec.Height = 240;
  spec.Palette = {{0, 0, 248}, {0, 248, 0}};
  for (int y = 0; y < 240; ++y) spec.Rows.push_back(image_builders::TBytes(320, y < 120 ? 0 : 1));
  const image_builders::TBytes bmp = MakeBmp(spec);
  std::filesystem::create_directories(Game + "Title");
  Root.Write("Game/Title/Title.bmp", std::string(bmp.begin(), bmp.end()));
  Db.System.TitlePicture = "Title";
  Db.Vocabulary.SetTerm(114, "New Game");
  Db.Vocabulary.SetTerm(115, "Continue");
  Db.Vocabulary.SetTerm(117, "Quit");
  const std::string shot = Root.Path + "title.png";
  ASSERT_EQ(Run(kTitleKeys + 20, "", "--title --screenshot '" + std::to_string(kTitleKeys + 12) + ":" + shot + "'"), 0)
      << Root.Read("err.txt");
  std::vector<uint16_t> screen;
  ExpectGolden(shot, "scenes/title_screen.png", screen);
  // Hand-computed pixels. The picture: blue above y 120, green below. The
  // menu fits "New Game" and "Continue" (8 x 6 pixels) with margins of 8
  // and the cursor's 8: 72 wide, so it stands at x (320 - 72) / 2 = 124,
  // y 148, 3 x 16 + 16 = 64 high; its top-left corner is frame piece 0.
  const auto at = [&](int x, int y) { return screen[static_cast<size_t>(y * 320 + x)]; };
  EXPECT_EQ(at(10, 10), simple_png::Rgb565(0, 0, 248));
  EXPECT_EQ(at(10, 230), simple_png::Rgb565(0, 248, 0));
  EXPECT_EQ(IndexOfWord(at(124, 148)), text_pictures::kFrame);
  EXPECT_EQ(at(123, 148), simple_png::Rgb565(0, 248, 0));
  EXPECT_EQ(IndexOfWord(at(124 + 71, 148 + 63)), text_pictures::kFrame + 15);
  // "Continue" (the second row, from y 148 + 8 + 16) in colour 3, greyed.
  std::set<int> colours;
  for (int y = 172; y < 188; ++y)
    for (int x = 132; x < 180; ++x) {
      const int index = IndexOfWord(at(x, y));
      if (index >= text_pictures::kText && index < text_pictures::kText + 80)
        colours.insert((index - text_pictures::kText) / 4);
    }
  EXPECT_EQ(colours, (std::set<int>{3}));
}

TEST_F(SaveLoadRun, GoldenLoadScreenWithEmptySlots) {
  if (!SystemFontsInstalled()) GTEST_SKIP() << "the picture is drawn with the system's 12-pixel fonts";
  Db.Vocabulary.SetTerm(115, "Continue");
  Db.Vocabulary.SetTerm(128, "L");
  Db.Vocabulary.SetTerm(129, "H");
  // A save in slot 2, then the load screen from the title's continue.
  const std::string save = At(kSaveScreenKeys + 5, "Down") + At(kSaveScreenKeys + 10, "Decision");
  ASSERT_EQ(Run(kSaveScreenKeys + 40, save), 0) << Root.Read("err.txt");
  ASSERT_TRUE(SlotExists(2));
  const int menu = kTitleKeys + 5;
  const int open = menu + 5 + 5 + 10;
  const std::string shot = Root.Path + "load.png";
  ASSERT_EQ(Run(open + 10, At(menu, "Decision"), "--title --screenshot '" + std::to_string(open) + ":" + shot + "'"), 0)
      << Root.Read("err.txt");
  std::vector<uint16_t> screen;
  ExpectGolden(shot, "scenes/load_screen.png", screen);
  // Hand-computed pixels. The help line is a window at (0, 0), 320 x 32;
  // the slots stand 64 high from y 40 with slot 2, the newest, under the
  // cursor and the top slot 1: slot 1 at y 40, slot 2 at 104, slot 3 at 168.
  const auto at = [&](int x, int y) { return screen[static_cast<size_t>(y * 320 + x)]; };
  EXPECT_EQ(IndexOfWord(at(0, 0)), text_pictures::kFrame);
  for (int top : {40, 104, 168}) EXPECT_EQ(IndexOfWord(at(0, top)), text_pictures::kFrame) << top;
  // The bands 32..40 and 232..240 in the skin's background colour, with the
  // down arrow at (152, 232) and no up arrow.
  EXPECT_EQ(at(0, 32), at(319, 39));
  EXPECT_EQ(at(0, 232), at(0, 32));
  EXPECT_EQ(at(0, 232), at(319, 239));
  const auto arrowShows = [&](int top) {
    for (int y = top; y < top + 8; ++y)
      for (int x = 152; x < 168; ++x)
        if (at(x, y) != at(0, 32)) return true;
    return false;
  };
  EXPECT_FALSE(arrowShows(32));
  EXPECT_TRUE(arrowShows(232));
  // The labels: slot 1 and 3 greyed (colour 3), slot 2 in colour 0; the
  // cursor box frames the label of slot 2 from x 4.
  const auto label = [&](int top) {
    std::set<int> colours;
    for (int y = top + 8; y < top + 24; ++y)
      for (int x = 8; x < 50; ++x) {
        const int index = IndexOfWord(at(x, y));
        if (index >= text_pictures::kText && index < text_pictures::kText + 80)
          colours.insert((index - text_pictures::kText) / 4);
      }
    return colours;
  };
  EXPECT_EQ(label(40), (std::set<int>{3}));
  EXPECT_EQ(label(104), (std::set<int>{0}));
  EXPECT_EQ(label(168), (std::set<int>{3}));
}

}  // namespace
