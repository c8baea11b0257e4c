// The window base: geometry, cursor movement, scrolling with its slide,
// the opening and closing animation, blinking, arrows and translucency;
// and the gold, help and item windows built on it.
#include <gtest/gtest.h>

#include "graphics/VesperBoard.h"
#include "windows/GameWindows.h"
#include "windows/QelWindow.h"
#include "windows/WindowsFixture.h"

namespace {

using namespace text_pictures;

// Marks each item with an 8 x 8 block of index 150 + item at (x, y + 4).
class TMarkedWindow : public TQelWindow {
 public:
  void DrawItem(int32_t x, int32_t y, int32_t index) override {
    Contents.FillRect(TVesperRect::Sized(x, y + 4, 8, 8), static_cast<uint8_t>(150 + index));
  }
  using TQelWindow::AnimationInset;
};

class WindowTest : public TWindowsTest {
 protected:
  // A list of count items in a window of the given height and columns.
  void Make(int32_t columns, int32_t count, int32_t height) {
    W.Columns = columns;
    W.Setup(0, 0, 160, height, false);
    W.ItemCount = count;
    W.Refresh();
    W.SetInput(true);
  }
  TMarkedWindow W;
};

TEST_F(WindowTest, GeometryOfRowsAndItems) {
  struct Case { int32_t height, columns, rows; } cases[] = {{32, 1, 1}, {16, 1, 0}, {80, 2, 4}, {208, 2, 12}, {15, 1, 0}};
  for (const Case& c : cases) {
    W.Columns = c.columns;
    W.Setup(10, 20, 160, c.height, false);
    EXPECT_EQ(W.VisibleRows, c.rows) << c.height;
    EXPECT_EQ(W.ItemCount, c.rows);
    EXPECT_EQ(W.ColumnWidth, 160 / c.columns);
  }
  // Item 3 of a 2-column list scrolled down one row: column 1, row 1.
  W.Columns = 2;
  W.Setup(0, 0, 160, 80, false);
  W.ItemCount = 10;
  W.TopRow = 1;
  EXPECT_EQ(W.ItemRect(3), (TVesperRect{84, 8, 84 + 72, 24}));
  // In the ring of 5 rows, list row 6 lands on ring row 1.
  EXPECT_EQ(W.ContentRect(12).Top, 16 + 8);
}

TEST_F(WindowTest, SmallBattleWindowsUseShorterRows) {
  Db->Battle.SmallWindows = 1;
  System.SceneNumber = snBattle;
  W.Setup(0, 0, 320, 68, false);
  EXPECT_EQ(W.RowHeight, 15);
  EXPECT_EQ(W.ItemTop, 3);
  EXPECT_EQ(W.ItemHeight, 14);
  EXPECT_EQ(W.VisibleRows, 3);
}

TEST_F(WindowTest, CursorMovesByTheDirectionKeys) {
  struct Case {
    const char* name;
    int32_t columns, count, height, start;
    EKey key;
    int32_t cursor, topRow;
  } cases[] = {
      {"fitting list wraps down", 1, 4, 112, 3, EKey::Down, 0, 0},
      {"fitting list wraps up", 1, 4, 112, 0, EKey::Up, 3, 0},
      {"scrolling list scrolls down", 1, 7, 112, 5, EKey::Down, 6, 1},
      {"scrolling list stops at the top", 1, 7, 112, 0, EKey::Up, 0, 0},
      {"scrolling list stops at the bottom", 1, 7, 112, 6, EKey::Down, 6, 1},
      {"empty list stays", 1, 0, 112, 0, EKey::Down, 0, 0},
      {"grid: down to the short last row", 2, 5, 64, 2, EKey::Down, 4, 0},
      {"grid: down on the short last row", 2, 5, 64, 4, EKey::Down, 4, 0},
      {"grid: down from above a gap", 2, 5, 64, 3, EKey::Down, 3, 0},
      {"grid: right on the last item", 2, 5, 64, 4, EKey::Right, 4, 0},
      {"grid: left on the first item", 2, 5, 64, 0, EKey::Left, 0, 0},
      {"grid: up from the first row", 2, 5, 64, 1, EKey::Up, 1, 0},
      {"grid: down into a hidden row", 2, 10, 48, 2, EKey::Down, 4, 1},
  };
  for (const Case& c : cases) {
    Make(c.columns, c.count, c.height);
    W.SetCursor(c.start);
    TakeSounds();
    Tap(c.key, W);
    Frames(5, W);
    EXPECT_EQ(W.Cursor, c.cursor) << c.name;
    EXPECT_EQ(W.TopRow, c.topRow) << c.name;
    EXPECT_EQ(W.ScrollOffset, 0) << c.name;
    const std::vector<std::string> expected =
        c.cursor != c.start ? std::vector<std::string>{"cursor"} : std::vector<std::string>{};
    EXPECT_EQ(TakeSounds(), expected) << c.name;
  }
}

TEST_F(WindowTest, ScrollingSlidesFourPixelsAFrame) {
  Make(2, 10, 48);
  W.SetCursor(2);
  TakeSounds();
  // Item 2 (row 1) sits at the second visible row before the scroll.
  EXPECT_EQ(W.Image.ScanLine(24 + 6)[10], 152);
  Tap(EKey::Down, W);
  std::vector<int32_t> offsets{W.ScrollOffset};
  W.ComposeScroll();
  // Half a row to go after two frames: item 2 is 8 pixels above its old place.
  Frame(W);
  offsets.push_back(W.ScrollOffset);
  W.ComposeScroll();
  EXPECT_EQ(W.Image.ScanLine(16 + 6)[10], 152);
  Frame(W);
  offsets.push_back(W.ScrollOffset);
  Frame(W);
  offsets.push_back(W.ScrollOffset);
  EXPECT_EQ(offsets, (std::vector<int32_t>{-12, -8, -4, 0}));
  EXPECT_EQ(W.TopRow, 1);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"cursor"});
  // Rows 1 and 2 now show: item 2 at the top, item 4 below it, wrapped
  // through the ring.
  EXPECT_EQ(W.Image.ScanLine(8 + 6)[10], 152);
  EXPECT_EQ(W.Image.ScanLine(24 + 6)[10], 154);
  EXPECT_EQ(W.Image.ScanLine(24 + 6)[90], 155);

  // Back up: row 1 is visible, row 0 slides in from above.
  Tap(EKey::Up, W);
  Frames(2, W);
  EXPECT_EQ(W.Cursor, 2);
  Tap(EKey::Up, W);
  EXPECT_EQ(W.ScrollOffset, 12);
  Frames(3, W);
  EXPECT_EQ(W.ScrollOffset, 0);
  EXPECT_EQ(W.TopRow, 0);
  EXPECT_EQ(W.Image.ScanLine(8 + 6)[10], 150);
  EXPECT_EQ(W.Image.ScanLine(24 + 6)[10], 152);
}

TEST_F(WindowTest, SetCursorClampsIntoTheListAndScrollsItIntoView) {
  struct Case { int32_t columns, count, height, index, cursor, topRow; } cases[] = {
      {1, 10, 64, 50, 9, 7},   // past the end: the last item, at the bottom
      {1, 10, 64, -5, 0, 0},   // negative: the first
      {1, 0, 64, 3, 0, 0},     // no items: 0, never -1
      {2, 10, 48, 9, 9, 3},
      {2, 10, 48, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Make(c.columns, c.count, c.height);
    W.SetCursor(c.count > 0 ? c.count - 1 : 0);
    W.SetCursor(c.index);
    EXPECT_EQ(W.Cursor, c.cursor) << c.index;
    EXPECT_EQ(W.TopRow, c.topRow) << c.index;
  }
}

TEST_F(WindowTest, OpensAndClosesAroundTheCentreLine) {
  W.Setup(0, 0, 160, 80, true);
  std::vector<int32_t> insets;
  for (int i = 0; i < 8; ++i) {
    insets.push_back(W.AnimationInset());
    EXPECT_EQ(W.IsOpen(), i == 7);
    Frame(W);
  }
  EXPECT_EQ(insets, (std::vector<int32_t>{40, 34, 28, 22, 17, 11, 5, 0}));
  W.Close();
  insets.clear();
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(W.HasImage()) << i;
    insets.push_back(W.AnimationInset());
    Frame(W);
  }
  EXPECT_EQ(insets, (std::vector<int32_t>{5, 11, 17, 22, 28, 34, 40}));
  EXPECT_FALSE(W.HasImage());
}

TEST_F(WindowTest, SetupDuringACloseLetsTheCloseFinishThenOpens) {
  W.Setup(0, 0, 160, 80, false);
  W.Close();
  W.Setup(0, 0, 160, 80, false);  // first closing frame: cancelled
  EXPECT_EQ(W.CloseFrame, 0);
  EXPECT_TRUE(W.IsOpen());
  W.Close();
  Frame(W);
  W.Setup(0, 0, 160, 80, true);  // further along: runs out, then opens
  for (int i = 0; i < 6; ++i) Frame(W);
  EXPECT_TRUE(W.HasImage());
  EXPECT_EQ(W.CloseFrame, 0);
  EXPECT_EQ(W.OpenFrame, 1);
  Frames(7, W);
  EXPECT_TRUE(W.IsOpen());
}

TEST_F(WindowTest, CursorBlinksEveryTenFramesAndStaysSteadyWithoutInput) {
  Make(1, 3, 64);
  std::vector<int> corners;
  for (int i = 0; i < 21; ++i) {
    Frame(W);
    if (i % 10 == 0) corners.push_back(W.Image.ScanLine(8)[4]);
  }
  EXPECT_EQ(corners, (std::vector<int>{kCursor0, kCursor1, kCursor0}));
  W.SetActive(true);
  W.InputEnabled = false;
  W.DrawSlot(W.Cursor, true);
  EXPECT_EQ(W.Image.ScanLine(8)[4], kCursor1);
  W.SetActive(false);
  EXPECT_NE(W.Image.ScanLine(8)[4], kCursor1);
}

// A pixel of the board is the display colour of a skin index.
bool ShowsIndex(const TVesperBoard& board, int x, int y, const TQelSystemGraphic& g, int index) {
  return board.ScanLine(y)[x] == g.Skin.ColorTable[index];
}

TEST_F(WindowTest, ArrowsShowWhileMoreItemsLieAboveOrBelowAndBlink) {
  TVesperBoard board(320, 240);
  struct Case { int32_t height, count, topRow; bool up, down; } cases[] = {
      {16, 1, 0, false, true},  // no visible rows: any item lies below
      {48, 2, 0, false, false},
      {48, 5, 0, false, true},
      {48, 6, 1, true, true},
      {48, 6, 4, true, false},
  };
  for (const Case& c : cases) {
    Make(1, c.count, c.height);
    W.SetTopRow(c.topRow);
    board.Clear();
    W.Draw(board);
    EXPECT_EQ(ShowsIndex(board, 80, 3, Graphic, kUpArrow), c.up) << c.count << " " << c.topRow;
    EXPECT_EQ(ShowsIndex(board, 80, c.height - 8 + 5, Graphic, kDownArrow), c.down) << c.count;
    W.FrameCount = 20;  // the hidden half of the blink
    board.Clear();
    W.Draw(board);
    EXPECT_FALSE(ShowsIndex(board, 80, c.height - 8 + 5, Graphic, kDownArrow));
  }
}

TEST_F(WindowTest, TranslucentBattleWindowsBlendTheirBackground) {
  Db->Battle.TranslucentWindows = true;
  System.SceneNumber = snBattle;
  TVesperBoard board(320, 240);
  for (int transparent : {0, 1}) {
    System.MessageTransparent = transparent;
    W.Setup(0, 0, 160, 80, false);
    board.FillRect({0, 0, 320, 240}, 255, 0, 0);
    W.Draw(board);
    const uint16_t red = board.ScanLine(0)[200];
    const uint16_t middle = board.ScanLine(40)[80];
    EXPECT_TRUE(ShowsIndex(board, 0, 0, Graphic, kFrame)) << "the frame stays opaque";
    if (transparent) {
      EXPECT_EQ(middle, red) << "no background at all";
    } else {
      EXPECT_NE(middle, red);
      EXPECT_NE(middle, Graphic.Skin.ColorTable[Graphic.Skin.ScanLine(16)[16]]);
    }
  }
}

// True when Image holds a text pixel (any text colour index).
bool HasText(const TQelWindow& w) {
  for (int y = 0; y < w.Image.Height(); ++y)
    for (int x = 0; x < w.Image.Width(); ++x) {
      const int i = w.Image.ScanLine(y)[x];
      if (i >= kText && i < kText + 80) return true;
    }
  return false;
}

TEST_F(WindowTest, GoldWindowShowsTheAmountFromTheFirstOpenFrame) {
  Party.Money = 1234;
  TQelGoldWindow gold;
  gold.Open(232, 0, 88, 32, true);
  for (int i = 0; i < 6; ++i) {
    Frame(gold);
    EXPECT_FALSE(HasText(gold)) << i;
  }
  Frame(gold);
  EXPECT_TRUE(gold.IsOpen());
  EXPECT_TRUE(HasText(gold));
  // The currency term ends 8 pixels before the right edge: "G" at 74, the
  // amount's last digit at 88 - 6 - 44 + 30 = 68.
  EXPECT_TRUE(gold.Contents.IsRectEmpty({0, 0, 30, 32})) << "amount is right-aligned";
  EXPECT_FALSE(gold.Contents.IsRectEmpty(TVesperRect::Sized(74, 8, 6, 16)));
  EXPECT_FALSE(gold.Contents.IsRectEmpty(TVesperRect::Sized(68, 8, 6, 16)));
}

TEST_F(WindowTest, HelpTextSpacesBecomeNarrow) {
  struct Case { const char* text; const char* stored; } cases[] = {
      {"a b", "a\x01" "b"},
      {"\x82\xa0 x", "\x82\xa0\x01x"},
      {"  ", "\x01\x01"},
      {"", ""},
  };
  TQelHelpWindow help;
  help.Setup(0, 0, 320, 32, false);
  for (const Case& c : cases) {
    help.SetText(c.text);
    EXPECT_EQ(help.Text, c.stored);
  }
  help.SetText("a b");
  // "a" at 8, a 3-pixel space, "b" at 17.
  EXPECT_FALSE(help.Image.IsRectEmpty(TVesperRect::Sized(17, 10, 6, 13)));
  help.Hide();
  EXPECT_EQ(help.Text, "");
  EXPECT_FALSE(help.HasImage());
}

TEST_F(WindowTest, ItemWindowListsTheInventoryWithHelp) {
  System.SceneNumber = snMenu;
  Party.Items = {{1, 3}, {2, 12}};
  TQelItemWindow items;
  items.SetupFor(0);
  EXPECT_EQ(items.Columns, 2);
  EXPECT_EQ(items.ItemCount, 2);
  EXPECT_EQ(items.Y, 32);
  EXPECT_EQ(items.VisibleRows, 12);
  EXPECT_EQ(items.SelectedItem(), 1);
  EXPECT_EQ(items.Help.Text, "Heals\x01" "a\x01little");
  Tap(EKey::Right, items);
  EXPECT_EQ(items.SelectedItem(), 2);
  EXPECT_EQ(items.Help.Text, "");
  EXPECT_TRUE(items.IsValidSelection(items.SelectedItem()));
  items.Hide();
  EXPECT_FALSE(items.Help.HasImage());
}

}  // namespace
