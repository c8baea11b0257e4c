/*
 * Checks the skill list window against a fake hero whose skills, costs and figures the tests set
 * by hand. A test picks the scene and battle settings first, then calls SetupFor with a hero and a
 * command, since that call lays out the window and fills the list. The results are read back as
 * geometry, list entries, recorded text or pixels. The last test needs no window: it checks the
 * status line's texts and colours straight from a set of figures.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "WindowsFixture.h"
#include "graphics/ImageFile.h"
#include "graphics/PngWriter.h"
#include "graphics/VesperBoard.h"
#include "windows/SkillWindow.h"

namespace {

using namespace text_pictures;

// A skill window that also records what its items draw.
class TRecordingSkillWindow : public TQelSkillWindow {
 public:
  struct TDrawn {
    int32_t X, Colour;
    std::string Text;
  };
  void DrawText(int32_t x, int32_t y, bool showNow, int32_t colour, std::string_view text) override {
    // The text is copied into a string because a string_view does not own its characters and may
    // not outlive this call. Entries pile up over repeated draws, as nothing here clears them.
    Drawn.push_back({x, colour, std::string(text)});
    TQelSkillWindow::DrawText(x, y, showNow, colour, text);
  }
  std::vector<TDrawn> Drawn;
};

// Puts four skills and four battle commands on top of the base world. The fake hero reads the
// fields below on each call, so a test may change them, but must do so before the SetupFor that
// should see them.
class SkillWindowTest : public TWindowsTest {
 protected:
  // The gaps in the IDs keep them distinct from list positions: Song is ID 5 but sits at index 2,
  // so mixing up the two shows.
  enum : int32_t { kFire = 1, kCut = 2, kSong = 5, kThrust = 7 };

  void SetUp() override {
    // The base goes first because it creates Db, which AddSkill and the command loop write to.
    TWindowsTest::SetUp();
    AddSkill(kFire, "Fire", 0, "Burns one foe");
    AddSkill(kCut, "Cut", 4, "");
    AddSkill(kSong, "Song", 5, "");
    AddSkill(kThrust, "Thrust", 4, "");
    // Commands: attack, skill, two subsets.
    const int32_t kinds[] = {0, 1, 2, 2};
    // Commands 3 and 4 share kind 2; their order among such commands decides the skill type shown:
    // type 4 for the first, type 5 for the second.
    for (int32_t id = 1; id <= 4; ++id) Db->Battle.Commands.GetOrCreate(id).Kind = kinds[id - 1];
    SetSkillWindowHeroes(&Heroes);
  }
  void TearDown() override {
    // The hook points into this fixture, so it is cleared before the fixture is destroyed.
    SetSkillWindowHeroes(nullptr);
    TWindowsTest::TearDown();
  }
  void AddSkill(int32_t id, const char* name, uint8_t type, const char* help) {
    TQelSkillItem& skill = Db->Skill.GetOrCreate(id);
    skill.Name = name;
    skill.Type = type;
    skill.Description = help;
  }

  // The hero as the window sees it.
  struct TFakeHeroes final : public TSkillWindowHeroes {
    explicit TFakeHeroes(SkillWindowTest& test) : Test(test) {}
    int32_t SkillCount(int32_t) override { return static_cast<int32_t>(Test.Skills.size()); }
    // Out of range is a fault of the caller here.
    int32_t SkillAt(int32_t, int32_t i) override { return Test.Skills.at(static_cast<size_t>(i)); }
    bool CanUseSkill(int32_t, int32_t id) override { return id != Test.Unusable; }
    // A different cost per skill gives each cost text one owner: Fire 3, Cut 6, Song 15, Thrust
    // 21.
    int32_t SpCost(int32_t, int32_t id) override { return id * 3; }
    TSkillWindowFigures Figures(int32_t) override { return Test.HeroFigures; }
    SkillWindowTest& Test;
  };

  std::vector<int32_t> Skills{kFire, kCut, kSong, kThrust};
  // No skill has ID 0, so by default all are usable.
  int32_t Unusable = 0;
  TSkillWindowFigures HeroFigures = [] {
    TSkillWindowFigures f;
    f.Name = "Alex";
    f.Sp = 7;
    f.MaxSp = 30;
    return f;
  }();
  TFakeHeroes Heroes{*this};
};

TEST_F(SkillWindowTest, MenuLayoutWithStatusLineAndHelp) {
  System.SceneNumber = snMenu;
  TQelSkillWindow window;
  window.SetupFor(1, 3);  // the subset command does not filter in the menu
  EXPECT_FALSE(window.Filtered);
  EXPECT_EQ(window.Columns, 2);
  EXPECT_EQ(window.ItemCount, 4);
  // Help line (32) and status line (32) stack above the list: it starts at 64, and 64 + 176
  // reaches the screen's bottom at 240.
  EXPECT_EQ(window.Y, 64);
  EXPECT_EQ(window.Height, 176);
  EXPECT_EQ(window.StatusLine.Y, 32);
  EXPECT_EQ(window.StatusLine.Height, 32);
  EXPECT_TRUE(window.StatusLine.HasImage());
  EXPECT_EQ(window.Help.Height, 32);
  EXPECT_EQ(window.SelectedSkill(), kFire);
  // Spaces are stored as \x01. The literal is split before "foe" because a hex escape takes in
  // every hex digit that follows, and f is one.
  EXPECT_EQ(window.Help.Text, "Burns\x01one\x01" "foe");
  Tap(EKey::Right, window);
  EXPECT_EQ(window.SelectedSkill(), kCut);
  // Cut has no description, so moving onto it must clear Fire's text.
  EXPECT_EQ(window.Help.Text, "");
  window.Hide();
  EXPECT_FALSE(window.StatusLine.HasImage());
  EXPECT_FALSE(window.Help.HasImage());
}

TEST_F(SkillWindowTest, BattleLayouts) {
  System.SceneNumber = snBattle;
  struct TCase {
    int32_t Layout, Small;
    int32_t Y, Height;
    bool SpBox;
    int32_t SpBoxY, SpBoxHeight;
  };
  // Except under Gauge, the list ends at the screen's bottom: 160 + 80 and 172 + 68 are both 240.
  // Gauge lists end at 144 in both sizes.
  const TCase cases[] = {
      {TQelBattle::Traditional, 0, 160, 80, true, 136, 32},
      {TQelBattle::Traditional, 1, 172, 68, true, 154, 20},
      {TQelBattle::Alternative, 0, 160, 80, false, 0, 0},
      {TQelBattle::Gauge, 0, 64, 80, false, 0, 0},
      {TQelBattle::Gauge, 1, 76, 68, false, 0, 0},
  };
  // One window runs through all cases, so the SP box opened by the first two must be gone again in
  // the third.
  TQelSkillWindow window;
  for (const TCase& c : cases) {
    Db->Battle.Layout = c.Layout;
    Db->Battle.SmallWindows = c.Small;
    window.SetupFor(1, 2);
    EXPECT_EQ(window.Y, c.Y) << c.Layout << c.Small;
    EXPECT_EQ(window.Height, c.Height) << c.Layout << c.Small;
    EXPECT_EQ(window.SpBox.HasImage(), c.SpBox) << c.Layout << c.Small;
    EXPECT_FALSE(window.StatusLine.HasImage());
    if (c.SpBox) {
      EXPECT_EQ(window.SpBox.X, 260);
      EXPECT_EQ(window.SpBox.Y, c.SpBoxY);
      EXPECT_EQ(window.SpBox.Height, c.SpBoxHeight);
    }
  }
}

TEST_F(SkillWindowTest, SubsetCommandsShowTheirSkillsOnly) {
  System.SceneNumber = snBattle;
  struct TCase {
    int32_t Command;
    bool Filtered;
    std::vector<int32_t> Shown;
  };
  const TCase cases[] = {
      {2, false, {kFire, kCut, kSong, kThrust}},  // the plain skill command
      {3, true, {kCut, kThrust}},                 // the first subset: type 4
      {4, true, {kSong}},                         // the second: type 5
      {1, false, {kFire, kCut, kSong, kThrust}},
      {99, false, {kFire, kCut, kSong, kThrust}},  // no such command
  };
  TQelSkillWindow window;
  for (const TCase& c : cases) {
    window.SetupFor(1, c.Command);
    EXPECT_EQ(window.Filtered, c.Filtered) << c.Command;
    EXPECT_EQ(window.ItemCount, static_cast<int32_t>(c.Shown.size())) << c.Command;
    // Indexes count within the filtered list: under command 3, index 1 is Thrust, although the
    // hero holds it at index 3.
    for (size_t i = 0; i < c.Shown.size(); ++i) EXPECT_EQ(window.SkillAt(static_cast<int32_t>(i)), c.Shown[i]);
    EXPECT_EQ(window.SkillAt(static_cast<int32_t>(c.Shown.size())), 0);
    EXPECT_EQ(window.SkillAt(-1), 0);
  }
}

TEST_F(SkillWindowTest, NoSkillsMeansNoSkillAnywhere) {
  System.SceneNumber = snMenu;
  Skills.clear();
  TQelSkillWindow window;
  window.SetupFor(1, 0);
  EXPECT_EQ(window.ItemCount, 0);
  // Index 0 matters most here: with an empty list even the cursor's own position has no skill, and
  // asking the hero for it would throw.
  for (int32_t i : {-1, 0, 1, 7}) EXPECT_EQ(window.SkillAt(i), 0) << i;
  EXPECT_EQ(window.SelectedSkill(), 0);
  Frames(3, window);
  EXPECT_EQ(window.Help.Text, "");
  System.SceneNumber = snBattle;
  window.SetupFor(1, 3);
  EXPECT_TRUE(window.Filtered);
  EXPECT_EQ(window.SkillAt(0), 0);
}

TEST_F(SkillWindowTest, SelectSkillSearchesTheListShown) {
  System.SceneNumber = snBattle;
  TQelSkillWindow window;
  window.SetupFor(1, 3);  // shows Cut, Thrust
  window.SelectSkill(kThrust);
  EXPECT_EQ(window.Cursor, 1);
  window.SelectSkill(kCut);
  EXPECT_EQ(window.Cursor, 0);
  window.SelectSkill(kSong);  // not shown: the cursor stays
  EXPECT_EQ(window.Cursor, 0);
  window.SetupFor(1, 2);
  window.SelectSkill(kThrust);
  // The same skill now sits at 3, as the unfiltered list shows all four.
  EXPECT_EQ(window.Cursor, 3);
}

TEST_F(SkillWindowTest, ItemsShowNameAndCostGreyedWhenUnusable) {
  System.SceneNumber = snBattle;
  Unusable = kSong;
  TRecordingSkillWindow window;
  window.SetupFor(1, 2);
  std::map<std::string, std::pair<int32_t, int32_t>> drawn;  // text: x, colour
  // A text missing from the map reads as {0, 0}, which matches none of the pairs below, so an
  // undrawn item fails the test.
  for (const auto& d : window.Drawn) drawn[d.Text] = {d.X, d.Colour};
  // Column 0 items at x 8, column 1 at 168; the cost 120 further right.
  EXPECT_EQ(drawn["Fire"], std::make_pair(8, 0));
  EXPECT_EQ(drawn["-  3"], std::make_pair(128, 0));
  EXPECT_EQ(drawn["Cut"], std::make_pair(168, 0));
  EXPECT_EQ(drawn["Song"], std::make_pair(8, 3));
  // Costs are padded to two places. Song is index 2, so it falls in column 0 of the second row,
  // and its cost is greyed along with its name.
  EXPECT_EQ(drawn["- 15"], std::make_pair(128, 3));
  EXPECT_EQ(drawn["- 21"], std::make_pair(288, 0));
}

// The menu layout drawn with the generated skin, against a checked picture.
TEST_F(SkillWindowTest, MenuPictureMatchesTheGolden) {
  System.SceneNumber = snMenu;
  Db->Vocabulary.SetTerm(TQelSkillWindow::kLevelTerm, "L");
  Db->Vocabulary.SetTerm(TQelSkillWindow::kHpTerm, "H");
  Db->Vocabulary.SetTerm(TQelSkillWindow::kSpTerm, "S");
  HeroFigures.Name = "Alex";
  HeroFigures.Level = 3;
  HeroFigures.Hp = 20;
  HeroFigures.MaxHp = 120;
  HeroFigures.Sp = 7;
  HeroFigures.MaxSp = 30;
  HeroFigures.ConditionName = "Normal";
  Unusable = kSong;
  TQelSkillWindow window;
  window.SetupFor(1, 0);
  for (int i = 0; i < 10; ++i) Frame(window);  // the cursor's first beat

  TVesperBoard board(320, 240);
  // A fixed background gives any pixel the windows leave uncovered a known colour in the
  // comparison.
  board.FillRect({0, 0, 320, 240}, 40, 80, 40);
  window.Draw(board);
  const std::string path = std::string(KESTREL_FIXTURES) + "/windows/skills_menu.png";
  // Setting the variable, to whatever value, rewrites the picture instead of comparing; the pixel
  // checks further down still run.
  if (std::getenv("KESTREL_WRITE_GOLDENS")) {
    WritePng(path, board);
  } else {
    TDecodedImage golden, drawn;
    ASSERT_NO_THROW(LoadImageFile(golden, path)) << path;
    // The board goes through PNG and back so that both sides are decoded pixels in the same form.
    LoadImageMemory(drawn, EncodePng(board));
    EXPECT_TRUE(golden.Pixels == drawn.Pixels);
  }
  // Hand-computed pixels: the frame corners of the help line (0, 0), the
  // status line (0, 32) and the list (0, 64); the cursor box's corner on the
  // first skill at (8 - 4, 64 + 8).
  EXPECT_EQ(board.ScanLine(0)[0], Graphic.Skin.ColorTable[kFrame]);
  EXPECT_EQ(board.ScanLine(32)[0], Graphic.Skin.ColorTable[kFrame]);
  EXPECT_EQ(board.ScanLine(64)[0], Graphic.Skin.ColorTable[kFrame]);
  EXPECT_EQ(board.ScanLine(72)[4], Graphic.Skin.ColorTable[kCursor0]);
  // The low HP figure (20 of 120) is drawn in colour 4 from x 198 of the
  // status line: somewhere in its first glyph cell a colour-4 text pixel.
  bool colourFour = false;
  // The search covers x 210 to 215 and y 42 to 53. Each text colour has four consecutive indices,
  // so colour 4 means kText + 16 to kText + 19; any one hit is enough, since the glyph's shape
  // decides which pixels are set.
  for (int y = 32 + 10; y < 32 + 22; ++y)
    for (int x = 198 + 12; x < 198 + 18; ++x)
      for (int band = 0; band < 4; ++band)
        colourFour |= board.ScanLine(y)[x] == Graphic.Skin.ColorTable[kText + 4 * 4 + band];
  EXPECT_TRUE(colourFour);
}

TEST(SkillStatusTexts, FiguresAndTheirColours) {
  struct TCase {
    int32_t Hp, MaxHp, Sp, MaxSp;
    int32_t HpColour, SpColour;
  };
  // A figure is low, colour 4, at a quarter of its maximum or less: 25 of 100 is, 26 is not. Zero
  // HP has its own colour 5, while zero SP is merely low, and a maximum of 0 keeps SP at colour 0.
  const TCase cases[] = {
      {0, 100, 10, 40, 5, 4},    // no HP; SP at a quarter
      {25, 100, 11, 40, 4, 0},   // HP at a quarter is low
      {26, 100, 0, 0, 0, 0},     // no SP at all is not low
      {100, 100, 0, 3, 0, 4},
  };
  for (const TCase& c : cases) {
    TSkillWindowFigures f;
    f.Name = "Alex";
    f.Level = 7;
    f.Hp = c.Hp;
    f.MaxHp = c.MaxHp;
    f.Sp = c.Sp;
    f.MaxSp = c.MaxSp;
    f.ConditionName = "Poison";
    f.ConditionColour = 2;
    const std::vector<TSkillWindowText> texts = SkillStatusTexts(f);
    // Stops the test on a wrong count, because the indexing below has no bounds check.
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0].Text, "Alex");
    EXPECT_EQ(texts[2].Text, " 7");
    EXPECT_EQ(texts[2].X, 100);
    EXPECT_EQ(texts[3].X, 132);
    EXPECT_EQ(texts[3].Colour, 2);
    EXPECT_EQ(texts[5].X, 198);
    EXPECT_EQ(texts[5].Colour, c.HpColour) << c.Hp;
    EXPECT_EQ(texts[6].Text, "/ 100");
    EXPECT_EQ(texts[8].X, 270);
    EXPECT_EQ(texts[8].Colour, c.SpColour) << c.Sp << "/" << c.MaxSp;
    EXPECT_EQ(texts[9].X, 288);
  }
}

}  // namespace
