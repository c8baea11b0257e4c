// The message window: placement, typing and its control codes, waiting,
// closing, choices, number input, the gold box and the test-play Shift key.
#include <gtest/gtest.h>

#include "graphics/VesperBoard.h"
#include "windows/MessageWindow.h"
#include "windows/WindowsFixture.h"

namespace {

using namespace text_pictures;

class MessageWindowTest : public TWindowsTest {
 protected:
  // Opens a message on the field at once (as after a previous message)
  // and adds the lines; no frame has run yet.
  void Show(std::initializer_list<const char*> lines) {
    // OpenMessage skips the opening animation when WasOpen is set. The lines follow the opening,
    // the order used throughout these tests. The pointers in the list need to live only until Show
    // returns.
    M.WasOpen = true;
    M.OpenMessage();
    ASSERT_TRUE(M.IsOpen());
    for (const char* line : lines) M.AddLine(line);
  }
  // Frames until every line is typed (at most 200); the count.
  int TypeAll() {
    // The bound turns a window that never finishes into a wrong count instead of an endless loop.
    // A message already typed gives 0.
    int n = 0;
    while (!M.AllTyped() && n < 200) {
      Frame(M);
      ++n;
    }
    return n;
  }
  // True during the closing animation and after it. A window that closes at once has no CloseFrame
  // to see, only a missing image.
  bool Closing() const { return M.CloseFrame != 0 || !M.HasImage(); }

  TQelMessageWindow M;
};

TEST_F(MessageWindowTest, PlacementAvoidsTheHero) {
  // Wanted positions are clamped to 0..2: 2000000000 becomes 2 and -3 becomes 0. With avoidance
  // on, the limit depends on the position: from the middle the message changes sides between hero
  // rows 119 and 120, from the bottom it moves up between 151 and 152.
  struct Case { int32_t position; bool avoid; int32_t heroY; int32_t expected; } cases[] = {
      {2, false, 200, 2}, {0, false, 50, 0}, {2000000000, false, 0, 2}, {-3, false, 0, 0},
      {0, true, 112, 2}, {0, true, 130, 0}, {0, true, 152, 0},
      {2, true, 151, 2}, {2, true, 152, 0}, {2, true, 40, 2},
      {1, true, 120, 0}, {1, true, 119, 2},
  };
  for (const Case& c : cases) {
    System.MessagePosition = c.position;
    System.MessageAvoidHero = c.avoid;
    Party.HeroY = c.heroY;
    M.Hide();
    M.OpenMessage();
    EXPECT_EQ(M.Position, c.expected) << c.position << " " << c.heroY;
    EXPECT_EQ(M.Y, 80 * c.expected);
    EXPECT_EQ(M.OpenFrame, 1) << "animated";
  }
  // A message that follows an open one needs no opening animation.
  M.OpenMessage();
  EXPECT_TRUE(M.IsOpen());
  // Outside the field: the top, at once.
  M.Hide();
  // The last case left position 1 and hero row 119, which on the field gives position 2 and Y 160.
  // Y 0 therefore shows that the menu ignores both settings.
  System.SceneNumber = snMenu;
  M.OpenMessage();
  EXPECT_EQ(M.Y, 0);
  EXPECT_TRUE(M.IsOpen());
}

TEST_F(MessageWindowTest, TypingTakesTheFramesOfItsSpeedAndCodes) {
  // At speed 2 the first unit comes on frame 1 and three more follow 2 frames apart: 1 + 3 * 2 =
  // 7. A code between two letters splits their pair, so "a\qb" takes 3 frames, and a wait adds to
  // that: 3 + 15 = 18 and 3 + 60 = 63. Speed 99 is limited to 20.
  struct Case { const char* text; int frames; int32_t colour, speed; } cases[] = {
      {"abcd", 2, 0, 1},                        // pairs at speed 1
      {"ab$Acd", 3, 0, 1},                      // the symbol goes as its own pair
      {"\\S[2]abcd", 7, 0, 2},                  // a unit every 2 frames
      {"\\S[3]\x82\xa0\x82\xa0", 5, 0, 3},      // a full-width unit every 4 frames
      {"\\S[0]abcd", 2, 0, 1},
      {"\\Sabcd", 2, 0, 1},
      {"\\S[99]ab", 12, 0, 20},
      {"\\C[5]ab", 1, 5, 1},
      {"\\C[25]ab", 1, 0, 1},                   // no such colour: unchanged
      {"a\\.b", 18, 0, 1},                      // "\." waits 15 frames
      {"a\\|b", 63, 0, 1},                      // "\|" waits 60
      {"\\>abcdef\\<gh", 2, 0, 1},              // instant up to "\<"
      {"\\>a\\.b\\|c", 1, 0, 1},                // instant mode does not wait
      {"a\\qb", 3, 0, 1},                       // unknown codes are skipped
      {"a\\", 2, 0, 1},                         // a lone backslash at the end is one unit
      {"a\x82", 2, 0, 1},                       // so is a lead byte at the end
      {"", 1, 0, 1},
  };
  for (const Case& c : cases) {
    // Colour and speed must not carry over between cases: the one after "\S[99]" expects speed 1
    // again.
    M.Hide();
    Show({c.text});
    EXPECT_EQ(TypeAll(), c.frames) << c.text;
    EXPECT_EQ(M.Colour, c.colour) << c.text;
    EXPECT_EQ(M.Speed, c.speed) << c.text;
  }
}

TEST_F(MessageWindowTest, EscapedBackslashIsTypedAsOneCharacter) {
  Show({"\\\\!"});
  TypeAll();
  // If the second backslash started a code, "\!" would leave the window waiting for a key.
  EXPECT_FALSE(M.WaitingForKey) << "\"\\\\!\" is a backslash and an exclamation mark";
  EXPECT_FALSE(M.Contents.IsRectEmpty(TVesperRect::Sized(8, 8, 12, 16)));
}

TEST_F(MessageWindowTest, TextStopsBeingDrawnAtTheRightMargin) {
  // 60 letters of 6 pixels need 360 pixels, more than the 320 of the window, so the line overruns
  // with and without a face. Units are pairs here: the last one starts at 296 and its second
  // letter at 302.
  const std::string line(60, 'a');
  for (bool face : {false, true}) {
    System.FaceName = face ? "Face" : "";
    System.EventMessage = true;
    M.Hide();
    Show({line.c_str()});
    TypeAll();
    const int left = face ? 80 : 8;
    EXPECT_FALSE(M.Contents.IsRectEmpty(TVesperRect::Sized(left, 8, 6, 16))) << face;
    EXPECT_TRUE(M.Contents.IsRectEmpty({0, 8, left, 24})) << face;
    // The last unit drawn starts at 296 (typed x 216 with a face, 288 without).
    EXPECT_FALSE(M.Contents.IsRectEmpty(TVesperRect::Sized(302, 8, 6, 16))) << face;
    EXPECT_TRUE(M.Contents.IsRectEmpty({310, 0, 320, 80})) << face;
  }
}

TEST_F(MessageWindowTest, WaitsForAKeyThenClosesOnDecisionOrCancel) {
  for (EKey key : {EKey::Enter, EKey::Escape}) {
    M.Hide();
    Show({"a\\!b"});
    Frames(2, M);
    EXPECT_TRUE(M.WaitingForKey);
    Frames(30, M);
    // Bytes 0 to 2 are "a" and the code "\!", so 3 means that typing has stopped just before "b".
    EXPECT_EQ(M.TypedByte, 3) << "still waiting";
    Tap(key, M);
    EXPECT_TRUE(M.AllTyped());
    Frames(5, M);
    EXPECT_FALSE(Closing()) << "a page waits for its own key";
    Tap(key, M);
    EXPECT_TRUE(Closing());
  }
}

TEST_F(MessageWindowTest, KeysPressedWhileTypingDoNotClose) {
  Show({"\\S[5]abcdef"});
  Tap(EKey::Enter, M);
  Frames(3, M);
  EXPECT_FALSE(M.AllTyped());
  EXPECT_FALSE(Closing());
}

TEST_F(MessageWindowTest, CaretCodeClosesByItself) {
  Show({"bye\\^"});
  int n = 0;
  while (!Closing() && n < 50) {
    Frame(M);
    ++n;
  }
  EXPECT_TRUE(Closing());
  EXPECT_LE(n, 6);
  // These frames let the closing animation end; after it both the image and the lines are gone.
  Frames(8, M);
  EXPECT_FALSE(M.HasImage());
  EXPECT_TRUE(M.Lines.empty());
}

TEST_F(MessageWindowTest, ChoicesWriteTheChosenIndex) {
  // cancelChoice counts from 1 and 0 switches cancelling off. The stored result is one less: 2
  // writes 1, and 5 writes 4 although there are just two choices. An expected -1 means that
  // nothing is written and the window stays open.
  struct Case { const char* name; int32_t cancelChoice; std::vector<EKey> keys; int expected; const char* sound; } cases[] = {
      {"first", 0, {EKey::Enter}, 0, "decision"},
      {"second", 0, {EKey::Down, EKey::Enter}, 1, "decision"},
      {"wraps", 0, {EKey::Down, EKey::Down, EKey::Enter}, 0, "decision"},
      {"cancel ignored", 0, {EKey::Escape}, -1, nullptr},
      {"cancel picks choice 2", 2, {EKey::Escape}, 1, "cancel"},
      {"cancel branch", 5, {EKey::Escape}, 4, "cancel"},
  };
  for (const Case& c : cases) {
    uint8_t result = 99;
    M.Hide();
    Show({"Well?"});
    M.AddChoice("Yes");
    M.AddChoice("No");
    M.CancelChoice = c.cancelChoice;
    M.ChoiceResult = &result;
    EXPECT_EQ(M.ItemTop, 24);
    EXPECT_EQ(M.Lines[1], "  Yes");
    TypeAll();
    Frames(2, M);
    EXPECT_TRUE(M.InputEnabled);
    // Drops the sounds made so far, so the last one read below belongs to the keys of this case.
    TakeSounds();
    for (EKey key : c.keys) Tap(key, M);
    if (c.expected < 0) {
      EXPECT_EQ(result, 99) << c.name;
      EXPECT_FALSE(Closing()) << c.name;
      // Leaves before the sound comparison, because this case has a null sound name that must not
      // be compared with a string.
      continue;
    }
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_TRUE(Closing()) << c.name;
    EXPECT_EQ(TakeSounds().back(), c.sound) << c.name;
  }
}

TEST_F(MessageWindowTest, ChoicesWaitEvenWithTheCaretCode) {
  uint8_t result = 99;
  Show({"Pick\\^"});
  M.AddChoice("A");
  M.ChoiceResult = &result;
  TypeAll();
  Frames(10, M);
  EXPECT_FALSE(Closing());
  Tap(EKey::Enter, M);
  EXPECT_EQ(result, 0);
}

TEST_F(MessageWindowTest, InnWithoutEnoughMoneyBuzzes) {
  for (int32_t gold : {10, 60}) {
    Party.Money = gold;
    uint8_t result = 99;
    M.Hide();
    Show({"Stay for 50G?"});
    M.AddChoice("Yes");
    M.AddChoice("No");
    // With 10 gold the first choice is refused and the window stays open, but the second can still
    // be taken and gives 1. With 60 gold the first choice is accepted and gives 0.
    M.PriceCheck = true;
    M.Price = 50;
    M.ChoiceResult = &result;
    TypeAll();
    Frames(2, M);
    TakeSounds();
    Tap(EKey::Enter, M);
    if (gold < 50) {
      EXPECT_EQ(TakeSounds(), std::vector<std::string>{"buzzer"});
      EXPECT_FALSE(Closing());
      Tap(EKey::Down, M);
      Tap(EKey::Enter, M);
      EXPECT_EQ(result, 1);
    } else {
      EXPECT_EQ(result, 0);
    }
  }
}

TEST_F(MessageWindowTest, NumberInputWrapsDigitsAndStoresTheValue) {
  Show({"How many?"});
  M.NumberDigits = 3;
  M.NumberVariable = 5;
  TypeAll();
  Frames(2, M);
  ASSERT_TRUE(M.NumberActive());
  EXPECT_EQ(M.Columns, 3);
  EXPECT_EQ(M.ItemTop, 24);
  TakeSounds();
  Tap(EKey::Up, M);      // 100
  Tap(EKey::Right, M);
  Tap(EKey::Down, M);    // 0 wraps to 9: 190
  Tap(EKey::Right, M);
  Tap(EKey::Up, M);      // 191
  Tap(EKey::Right, M);   // stays on the last digit
  Tap(EKey::Up, M);      // 192
  EXPECT_EQ(M.NumberValue, 192);
  // Seven keys were tapped; the move to the right on the last digit changes nothing and makes no
  // sound.
  EXPECT_EQ(TakeSounds().size(), 6u) << "a cursor sound for each change and move";
  TVesperBoard board(320, 240);
  M.Draw(board);
  // The digits sit 12 pixels apart from x 20 on the line below the text.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(M.Contents.IsRectEmpty(TVesperRect::Sized(20 + 12 * i, 24, 6, 16))) << i;
  Tap(EKey::Enter, M);
  EXPECT_EQ(System.GetVariable(5), 192);
  EXPECT_TRUE(Closing());
}

TEST_F(MessageWindowTest, ChoicesAndDigitsMakeRoomForTheFace) {
  // A face on the left moves text, choices and digits by 72 pixels: 8 to 80, 14 to 86, 20 to 92. A
  // face on the right leaves them in place. On either side the choice width shrinks by the same
  // 72, from 292 to 220.
  struct Case { const char* face; int32_t right; int32_t choiceLeft, choiceWidth, digitLeft, textLeft; } cases[] = {
      {"", 0, 14, 292, 20, 8},
      {"Face", 0, 86, 220, 92, 80},
      {"Face", 1, 14, 220, 20, 8},
  };
  for (const Case& c : cases) {
    System.FaceName = c.face;
    System.FaceRight = c.right;
    System.EventMessage = true;
    M.Hide();
    Show({"Which?"});
    M.AddChoice("A");
    TypeAll();
    EXPECT_EQ(M.ItemLeft, c.choiceLeft) << c.face << c.right;
    EXPECT_EQ(M.ItemWidth, c.choiceWidth) << c.face << c.right;
    EXPECT_FALSE(M.Contents.IsRectEmpty(TVesperRect::Sized(c.textLeft, 8, 6, 16)));
    M.Hide();
    Show({"How many?"});
    M.NumberDigits = 2;
    TypeAll();
    Frames(2, M);
    EXPECT_EQ(M.ItemLeft, c.digitLeft) << c.face << c.right;
  }
}

TEST_F(MessageWindowTest, NumberInputAsksForOneToNineDigits) {
  struct Case { int32_t digits, shown; } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {9, 9}, {12, 9}};
  for (const Case& c : cases) {
    M.Hide();
    Show({"?"});
    M.SetNumberInput(c.digits, 7);
    TypeAll();
    Frames(2, M);
    EXPECT_TRUE(M.NumberActive()) << c.digits;
    EXPECT_EQ(M.Columns, c.shown) << c.digits;
    Tap(EKey::Up, M);
    Tap(EKey::Enter, M);
    // Up raises the leftmost digit, so one digit gives 1 and nine digits give 100000000.
    EXPECT_EQ(System.GetVariable(7), c.shown == 1 ? 1 : 100000000) << c.digits;
  }
}

TEST_F(MessageWindowTest, LinesAreExpandedWhenAddedAndAFifthIsIgnored) {
  System.SetVariable(3, -12);
  Party.Members.clear();
  M.OpenMessage();
  M.AddLine("\\V[3] for [\\N[0]]");
  // Changed after the line was added: the stored text must keep -12.
  System.SetVariable(3, 7);
  M.AddLine("b");
  M.AddLine("c");
  M.AddLine("d");
  M.AddLine("e");
  EXPECT_EQ(M.Lines, (std::vector<std::string>{"-12 for []", "b", "c", "d"}));
}

TEST_F(MessageWindowTest, GoldBoxOpensAwayFromTheMessage) {
  Party.Money = 500;
  System.MessagePosition = 0;
  M.OpenMessage();
  // A gold code at the start of a line opens the box as soon as the line is added; in "a\$b" below
  // it opens only when typing reaches it. The box goes to the far end of the screen, at 240 - 32 =
  // 208 or at 0.
  M.AddLine("\\$Money");
  EXPECT_TRUE(M.GoldWindow.HasImage());
  EXPECT_EQ(M.GoldWindow.Y, 208);
  M.Hide();
  EXPECT_FALSE(M.GoldWindow.HasImage());
  System.MessagePosition = 2;
  Show({"a\\$b"});
  EXPECT_FALSE(M.GoldWindow.HasImage());
  TypeAll();
  EXPECT_TRUE(M.GoldWindow.HasImage());
  EXPECT_EQ(M.GoldWindow.Y, 0);
  // Not in the battle.
  M.Hide();
  System.SceneNumber = snBattle;
  M.OpenMessage();
  M.AddLine("\\$x");
  EXPECT_FALSE(M.GoldWindow.HasImage());
}

TEST_F(MessageWindowTest, ShiftTypesAtOnceInTestPlayOnly) {
  Hold(EKey::LShift);
  for (bool testPlay : {false, true}) {
    ShellSettings().TestPlayMode = testPlay;
    M.Hide();
    // The second line and its wait code show that Shift also passes line ends and pauses within
    // one frame.
    Show({"abcdefgh", "ijkl\\.mn"});
    Frame(M);
    EXPECT_EQ(M.AllTyped(), testPlay);
  }
  Release(EKey::LShift);
}

TEST_F(MessageWindowTest, PauseSignAfterTypingAndItsDelay) {
  TVesperBoard board(320, 240);
  // Samples one pixel of the arrow, at column 160 and row 77 of the window. The board is cleared
  // on each call so that a sign drawn earlier cannot be mistaken for the present one.
  auto pauseShown = [&] {
    board.Clear();
    M.Draw(board);
    return board.ScanLine(M.Y + 80 - 8 + 5)[160 - 8 + 8] == Graphic.Skin.ColorTable[kDownArrow];
  };
  Show({"a\\."});
  Frame(M);
  EXPECT_FALSE(pauseShown());
  // One frame before and one after make 18 in all, the same 3 + 15 as for "a\.b" in the typing
  // test.
  Frames(16, M);
  EXPECT_FALSE(pauseShown()) << "\"\\.\" after the last character delays it";
  Frame(M);
  EXPECT_TRUE(M.AllTyped());
  EXPECT_TRUE(pauseShown());
  Frames(20, M);
  EXPECT_FALSE(pauseShown()) << "the hidden half of the blink";
}

TEST_F(MessageWindowTest, SystemLineOpensAtOnceAndTypesLikeSpeedOne) {
  System.SceneNumber = snBattle;
  M.OpenSystemLine();
  M.AddLine("Slime attacks");
  EXPECT_TRUE(M.IsOpen());
  EXPECT_EQ(M.Height, 32);
  EXPECT_EQ(M.Speed, 0);
  // 13 characters go in pairs: six pairs and a single one take 7 frames, although Speed reads 0.
  EXPECT_EQ(TypeAll(), 7);
  // The battle hides the window at once.
  M.Close();
  EXPECT_FALSE(M.HasImage());
}

TEST_F(MessageWindowTest, EveryByteAfterACodeStartIsTypedToTheEnd) {
  // Lines cut right after the start of a code, a double-byte character or a
  // symbol: each is typed to its end in bounded time.
  Party.EveryName = "x";
  const char* prefixes[] = {"\\", "\\C[", "\\S[", "\\V[", "\\N[", "\x81", "$", "a"};
  for (const char* prefix : prefixes)
    for (int b = 0; b < 256; ++b) {
      // With b 0 the C string passed to Show ends at the prefix, which tests the bare cut itself.
      const std::string line = std::string(prefix) + static_cast<char>(b);
      M.Hide();
      Show({line.c_str()});
      int n = 0;
      for (; n < 100 && !M.AllTyped(); ++n) {
        // The prefix "\" followed by "!" waits for a key. Enter is held for one frame and then
        // released, so each wait gets a new press. The 60 frames of "\|" fit into the bound of
        // 100.
        if (M.WaitingForKey) Hold(EKey::Enter);
        Frame(M);
        Release(EKey::Enter);
      }
      EXPECT_TRUE(M.AllTyped()) << prefix << " " << b;
    }
}

TEST(MessagePool, IsAQueueOfLines) {
  TQelMessagePool pool;
  pool.Add("one");
  pool.Add("");
  pool.Add("two");
  EXPECT_EQ(pool.Count(), 3);
  EXPECT_EQ(pool.TakeFirst(), "one");
  // An empty line is a real entry, and an empty pool also returns "". Only Count tells the two
  // apart.
  EXPECT_EQ(pool.TakeFirst(), "");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(pool.TakeFirst(), "");
}

}  // namespace
