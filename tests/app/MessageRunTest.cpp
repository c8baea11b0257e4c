// The message window through the program itself: a small game whose
// automatic common event shows messages, choices, number inputs and an inn,
// run headless with scripted keys. A parallel common event counts the field
// frames in variable 1, so the script can note in other variables the frame
// at which it went on after each window.
#include "../TitleFrames.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "database/QelPlayer.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "graphics/SystemGraphicFixture.h"
#include "script/ScriptBuilder.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"
#include "world/QelgSystem.h"

namespace {

using text_pictures::kFrame;
using text_pictures::kText;

constexpr int32_t kCounter = 1;  // field frames, counted by the parallel event

// Appends "V[target] = V[source]".
TScriptBuilder& CopyVar(TScriptBuilder& b, int32_t target, int32_t source) {
  return b.Cmd(kCmdChangeVariables, {0, target, target, 0, 1, source});
}
TScriptBuilder& Message(TScriptBuilder& b, const std::string& text) { return b.Cmd(kCmdShowMessage, {}, text); }

struct TScreen {
  std::vector<uint16_t> Pixels;
  int Width = 0, Height = 0;
  uint16_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
  // The pixels of a rectangle, row by row.
  std::vector<uint16_t> Area(int left, int top, int width, int height) const {
    std::vector<uint16_t> out;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) out.push_back(At(x, y));
    return out;
  }
};

class MessageRun : public ::testing::Test {
 public:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    Db.Reset();
    Db.System.SystemGraphic = "Skin";
    Db.System.StartParty = {1};
    Db.System.PartyCount = 1;
    Db.Player.GetOrCreate(1).Name = "Alex";
    Db.Player.GetOrCreate(2).Name = "Brianna";
    // Heroes with HP: a party of none standing is a game over.
    for (int32_t id : {1, 2})
      for (int32_t level = 1; level <= 99; ++level) Db.Player.GetOrCreate(id).SetCurve(0, level, 50);
    Db.Vocabulary.SetTerm(95, "G");
    // Inn style 0: greeting, price suffix, a second line, stay, leave.
    const char* inn[] = {"Rest", "?", "Sleep well.", "Stay", "Leave"};
    for (int32_t i = 0; i < 5; ++i) Db.Vocabulary.SetTerm(80 + i, inn[i]);
    // Common event 2 counts field frames in variable 1.
    TQelCommonEventItem& counter = Db.CommonEvent.GetOrCreate(2);
    counter.Trigger = TQelCommonEventItem::kParallel;
    TScriptBuilder count;
    count.SetVar(kCounter, 1, 1);
    counter.Script = count.Build();

    WriteSmallGame(Root, "Game", "Message Test");
    std::filesystem::create_directories(Game + "System");
    text_pictures::MakeSkin().Save(Game + "System/Skin.bmp");
    Env = UserFolders(Root);
  }

  // The automatic common event 1 runs the script, then stays in a loop of
  // long waits so that it does not start again.
  void SetScript(TScriptBuilder b) {
    TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    b.Loop().Wait(100).End();
    event.Script = b.Build();
  }

  // Runs the game for the frames with the input script; the variables of
  // the save at the end are read into Saved.
  void Run(int frames, const std::string& input = "", const std::string& more = "") {
    ASSERT_EQ(RunStatus(frames, input, more), 0) << Root.Read("err.txt");
    TQelMapTree tree;
    TQelgSaveData data(tree);
    Saved.Reset();
    data.Register(101, Saved);
    const std::string bytes = Root.Read("Game/Save01.qsd");
    data.LoadBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // The exit code of a run (-1 when it did not exit).
  int RunStatus(int frames, const std::string& input = "", const std::string& more = "") {
    Root.Write("Game/Kestrel.qdb", Bytes(Db.SaveToBytes()));
    std::filesystem::remove(Game + "Save01.qsd");  // no result of an earlier run
    const std::string script = Root.Write("input.txt", input);
    const std::string command = Env + "'" + std::string(KESTREL_BINARY_DIR) +
                                "/kestrel' --headless --seed 1 --game-folder '" + Game + "' --frames " +
                                std::to_string(frames) + " --input '" + script + "' --save-on-exit 1 " + more +
                                " >'" + Root.Path + "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(TitleShifted(command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Runs and takes the screenshot of one frame.
  TScreen Shot(int frame, int frames, const std::string& input = "") {
    const std::string file = Root.Path + "shot.png";
    std::filesystem::remove(file);
    Run(frames, input, "--screenshot '" + std::to_string(frame) + ":" + file + "'");
    TScreen screen;
    EXPECT_TRUE(simple_png::Read(file, screen.Pixels, screen.Width, screen.Height));
    return screen;
  }
  int32_t Var(int32_t id) { return Saved.GetVariable(id); }

  TTempFolder Root;
  std::string Game, Env;
  TQelDataBase Db;
  TQelgSystem Saved;
};

TEST_F(MessageRun, InterpreterGoesOnWhenTheWindowCloses) {
  // Texts that close by themselves ("\^" first, so that no key is needed)
  // and the frames after the window is fully open until it starts closing:
  // the frame of each code or unit, the frames it waits, the frame that
  // ends the typing (which waits one more), and the frame that closes.
  struct Case { const char* text; int32_t frames; } cases[] = {
      {"\\^ab", 3},                   // the code, "ab" ends the typing, the wait, the close
      {"\\^abcd", 4},                 // pairs at speed 1
      {"\\^abcdefghij", 7},
      {"\\^ab\\.cd", 20},             // "\." stops the frame and waits 15
      {"\\^ab\\|cd", 65},             // "\|" waits 60
      {"\\^\\>abcdefgh\\<ij", 4},     // instant up to "\<", which stops the frame
      {"\\^\\>ab\\.cd\\|ef", 3},      // instant mode does not wait
      {"\\^\\C[3]ab\\C[25]cd", 4},    // colours go on at once
      {"\\^a\\qb", 5},                // an unknown code takes a frame
      {"\\S[3]\\^abcd", 11},          // a code waits speed - 1, a unit 3 div 2
      {"\\S[0]\\^ab", 3},             // speed 1
      {"\\S\\^ab", 3},
      {"\\S[99]\\^ab", 33},           // speed 20: 19 after the code, 10 after "a"
  };
  // One message after another, a second apart so that each window closes
  // and opens again; variables 40 + 2 i and 41 + 2 i hold the counter
  // before and after message i.
  TScriptBuilder b;
  int32_t id = 40;
  for (const Case& c : cases) {
    if (id > 40) b.Wait(10);
    CopyVar(b, id, kCounter);
    Message(b, c.text);
    CopyVar(b, id + 1, kCounter);
    id += 2;
  }
  SetScript(b);
  Run(1900);
  // The first case tells the frames of the opening.
  const int32_t opening = Var(41) - Var(40) - cases[0].frames;
  EXPECT_EQ(opening, 7);
  id = 40;
  for (const Case& c : cases) {
    EXPECT_GT(Var(id + 1), 0) << c.text << ": the script never went on";
    EXPECT_EQ(Var(id + 1) - Var(id) - opening, c.frames) << c.text;
    id += 2;
  }
}

TEST_F(MessageRun, AMessageRightAfterAnotherOpensWithoutAnimation) {
  // Frames from each message command to the next command: the window opens
  // in 7 updates, then "\^ab" takes the code, the pair (ending the typing),
  // a wait and the close. The second message comes while the first is in
  // its first closing frame and takes the open window over; the third, a
  // second later, opens the closed window again.
  TScriptBuilder b;
  for (int32_t i = 0; i < 3; ++i) {
    if (i == 2) b.Wait(10);
    CopyVar(b, 10 + 2 * i, kCounter);
    Message(b, "\\^ab");
    CopyVar(b, 11 + 2 * i, kCounter);
  }
  SetScript(b);
  Run(200);
  EXPECT_EQ(Var(11) - Var(10), 7 + 3);
  EXPECT_EQ(Var(13) - Var(12), 1 + 3);
  EXPECT_EQ(Var(15) - Var(14), 7 + 3);
}

// A message that stays until a key, shown from field frame 2 and fully
// open and typed long before display frame 80.
constexpr int kShotFrame = 80;
constexpr int kTextTop = 160 + 8;  // the first line of a bottom window

struct TTextCase {
  const char* Coded;
  const char* Plain;
  bool EmptyParty;
};

class MessageText : public MessageRun, public ::testing::WithParamInterface<TTextCase> {};

TEST_P(MessageText, CodesAreDrawnAsTheirText) {
  if (GetParam().EmptyParty) {
    Db.System.StartParty.clear();
    Db.System.PartyCount = 0;
  }
  // The coded text on the first line, the plain one on the second.
  TScriptBuilder b;
  b.SetVar(3, 0, -12).SetVar(4, 0, 7);
  Message(b, GetParam().Coded);
  b.Cmd(kCmdMessageLine, {}, GetParam().Plain);
  SetScript(b);
  const TScreen screen = Shot(kShotFrame, kShotFrame + 1);
  // The glyphs' skin indices (the background differs from line to line).
  const auto glyphs = [&screen](int top) {
    std::vector<int> out;
    for (uint16_t word : screen.Area(0, top, 320, 16)) {
      const int index = tile_pictures::IndexOfWord(word);
      out.push_back(index >= kText && index < kText + 80 ? index : -1);
    }
    return out;
  };
  const std::vector<int> plain = glyphs(kTextTop + 16);
  EXPECT_TRUE(glyphs(kTextTop) == plain) << GetParam().Coded;
  // The plain text is drawn at all (not both lines empty by accident).
  const bool inked = std::any_of(plain.begin(), plain.end(), [](int index) { return index >= 0; });
  EXPECT_EQ(inked, *GetParam().Plain != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Expansion, MessageText,
    ::testing::Values(TTextCase{"\\N[1] and \\n[2]", "Alex and Brianna", false},
                      TTextCase{"\\N[0]!", "Alex!", false},   // the first member
                      TTextCase{"[\\N[0]]", "[]", true},      // nobody: no name
                      TTextCase{"\\V[3] \\v[4]", "-12 7", false},
                      TTextCase{"\\V[0]\\Vx", "00x", false},  // no such variable reads 0
                      TTextCase{"x\\\\", "x\\", false},      // "\\" is one backslash
                      TTextCase{"ab\\qcd", "abcd", false},    // an unknown code draws nothing
                      TTextCase{"\\C[25]ab", "ab", false},    // no such colour: unchanged
                      TTextCase{"\\.a\\>b\\<c", "abc", false}));

struct TTypingCase {
  const char* Text;
  // Glyphs drawn (of single-byte letters from x 8) k frames after the
  // window is fully open, for k = 0, 1, 2, ...
  std::vector<int> Drawn;
};

class MessageTyping : public MessageRun, public ::testing::WithParamInterface<TTypingCase> {
 protected:
  // The display frame in which the window is first fully open: the
  // message command runs in the frame where the counter reads 2, after
  // the window's update; the window opens in the 7 updates after it.
  int OpenFrame() {
    static int frame = -1;
    if (frame < 0) {
      TScriptBuilder b;
      CopyVar(b, 10, kCounter);
      Message(b, "x");
      SetScript(b);
      Run(80);
      frame = Var(10) + (80 - 1 - Var(kCounter)) + 7;
    }
    return frame;
  }
  static int Glyphs(const TScreen& screen) {
    int n = 0;
    for (int i = 0; i < 40; ++i) {
      bool ink = false;
      for (int y = kTextTop; y < kTextTop + 16; ++y)
        for (int x = 8 + 6 * i; x < 14 + 6 * i; ++x) {
          const int index = tile_pictures::IndexOfWord(screen.At(x, y));
          ink |= index >= kText && index < kText + 80;
        }
      n += ink;
    }
    return n;
  }
};

TEST_P(MessageTyping, UnitsAppearFrameByFrame) {
  const int open = OpenFrame();
  TScriptBuilder b;
  Message(b, GetParam().Text);
  SetScript(b);
  const std::vector<int>& drawn = GetParam().Drawn;
  std::string shots = "--screenshot '" + std::to_string(open - 1) + ":" + Root.Path + "before.png'";
  for (size_t k = 0; k < drawn.size(); ++k)
    shots += " --screenshot '" + std::to_string(open + static_cast<int>(k)) + ":" + Root.Path + "k" +
             std::to_string(k) + ".png'";
  Run(open + static_cast<int>(drawn.size()) + 1, "", shots);
  TScreen before;
  ASSERT_TRUE(simple_png::Read(Root.Path + "before.png", before.Pixels, before.Width, before.Height));
  EXPECT_EQ(Glyphs(before), 0) << "typed while still opening";
  for (size_t k = 0; k < drawn.size(); ++k) {
    TScreen screen;
    ASSERT_TRUE(simple_png::Read(Root.Path + "k" + std::to_string(k) + ".png", screen.Pixels, screen.Width,
                                 screen.Height));
    EXPECT_EQ(Glyphs(screen), drawn[k]) << GetParam().Text << " frame " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, MessageTyping,
    ::testing::Values(TTypingCase{"abcdefghij", {2, 4, 6, 8, 10, 10}},                 // pairs
                      TTypingCase{"\\S[3]abcdefghij", {1, 1, 2, 2, 3, 3, 4}},          // one every 2 frames
                      TTypingCase{"\\S[4]a\\S[1]bcdefg", {1, 1, 1, 3, 5, 7}},          // the code waits 3
                      TTypingCase{"\\>abcdefghij", {10, 10}},                          // at once
                      TTypingCase{"ab\\>cdefgh\\<ijkl", {2, 8, 10, 12}},  // "\<" ends the frame of the instant run
                      TTypingCase{"ab\\.cdef", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 6}}));

TEST_F(MessageRun, NameOfAMissingHeroEndsTheRunWithItsMessage) {
  TScriptBuilder b;
  Message(b, "Hi \\N[9]");
  SetScript(b);
  EXPECT_EQ(RunStatus(80), 1);
  EXPECT_NE(Root.Read("err.txt").find("Event script referenced a hero that does not exist."), std::string::npos)
      << Root.Read("err.txt");
}

TEST_F(MessageRun, ColourCodesPaintTheGlyphs) {
  TScriptBuilder b;
  Message(b, "A\\C[1]B\\C[2]C\\C[19]D\\C[0]E");
  SetScript(b);
  const TScreen screen = Shot(kShotFrame, kShotFrame + 1);
  // The skin's text colour c has four bands of indices kText + 4 c + band;
  // each glyph cell of 6 x 16 from x 8 holds its colour and no other.
  const int colours[] = {0, 1, 2, 19, 0};
  for (int i = 0; i < 5; ++i) {
    bool ink = false, foreign = false;
    for (int y = kTextTop; y < kTextTop + 16; ++y)
      for (int x = 8 + 6 * i; x < 14 + 6 * i; ++x) {
        const int index = tile_pictures::IndexOfWord(screen.At(x, y));
        if (index < kText || index >= kText + 80) continue;
        (index - kText) / 4 == colours[i] ? ink = true : foreign = true;
      }
    EXPECT_TRUE(ink && !foreign) << "glyph " << i;
  }
}

TEST_F(MessageRun, DollarCodeShowsTheMoneyAtTheTop) {
  for (bool withCode : {true, false}) {
    TScriptBuilder b;
    b.Cmd(kCmdChangeMoney, {0, 0, 120});
    Message(b, withCode ? "\\$Buy?" : "Buy?");
    SetScript(b);
    const TScreen screen = Shot(kShotFrame, kShotFrame + 1);
    // The gold box is 88 x 32 at (232, 0): its frame corner, and "120" and
    // "G" in colours 0 and 1 on its text row.
    const int corner = tile_pictures::IndexOfWord(screen.At(232, 0));
    std::set<int> colours;
    for (int y = 8; y < 24; ++y)
      for (int x = 240; x < 312; ++x) {
        const int index = tile_pictures::IndexOfWord(screen.At(x, y));
        if (index >= kText && index < kText + 80) colours.insert((index - kText) / 4);
      }
    if (withCode) {
      EXPECT_EQ(corner, kFrame);
      EXPECT_EQ(colours, (std::set<int>{0, 1}));
    } else {
      EXPECT_NE(corner, kFrame);
      EXPECT_TRUE(colours.empty());
    }
  }
}

TEST_F(MessageRun, QueuedLinesShowAsAPageThatWaitsForAKey) {
  // A level gained with its messages queues lines in the pool; the main
  // interpreter shows them before it goes on.
  TScriptBuilder b;
  b.Cmd(kCmdChangeLevel, {0, 0, 0, 0, 1, 1});
  CopyVar(b, 11, kCounter);
  SetScript(b);
  const TScreen waiting = Shot(kShotFrame, kShotFrame + 1);
  EXPECT_EQ(Var(11), 0);
  int inked = 0;
  for (uint16_t word : waiting.Area(0, kTextTop, 320, 16)) {
    const int index = tile_pictures::IndexOfWord(word);
    inked += index >= kText && index < kText + 80;
  }
  EXPECT_GT(inked, 0);
  Run(kShotFrame + 20, std::to_string(kShotFrame) + " Decision\n");
  EXPECT_GT(Var(11), 0);
}

struct TKeyCase {
  const char* Input;
  bool GoesOn;
};

class MessageKeyWait : public MessageRun, public ::testing::WithParamInterface<TKeyCase> {};

// "\!" in the middle of a page that closes by itself: the rest waits for a
// key pressed after the code was reached (field frame 13 or so).
TEST_P(MessageKeyWait, TypingWaitsForANewPress) {
  TScriptBuilder b;
  CopyVar(b, 10, kCounter);
  Message(b, "\\^ab\\!cd");
  CopyVar(b, 11, kCounter);
  SetScript(b);
  Run(140, GetParam().Input);
  EXPECT_EQ(Var(11) > 0, GetParam().GoesOn) << GetParam().Input;
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageKeyWait,
                         ::testing::Values(TKeyCase{"", false},
                                           TKeyCase{"33 Decision\n", false},  // while opening
                                           TKeyCase{"33-100 Decision\n", false},  // held from before
                                           TKeyCase{"80 Decision\n", true}, TKeyCase{"80 Cancel\n", true},
                                           TKeyCase{"80 Shift\n", false}));

TEST_F(MessageRun, KeyWaitEndsWithThePress) {
  TScriptBuilder b;
  Message(b, "\\^ab\\!cd");
  CopyVar(b, 11, kCounter);
  SetScript(b);
  Run(160, "70 Decision\n");
  const int32_t early = Var(11);
  Run(160, "100 Decision\n");
  EXPECT_EQ(Var(11) - early, 30);
}

struct TChoiceCase {
  int32_t CancelRule;
  const char* Input;
  int32_t Chosen;  // the case body that ran: 1 to 3, 5 the cancel branch
};

class MessageChoice : public MessageRun, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(MessageChoice, KeysPickACase) {
  TScriptBuilder b;
  Message(b, "Which one?");
  b.Choices(GetParam().CancelRule);
  b.Case(0, "Red").SetVar(20, 0, 1);
  b.Case(1, "Green").SetVar(20, 0, 2);
  b.Case(2, "Blue").SetVar(20, 0, 3);
  if (GetParam().CancelRule == 5) b.Case(4).SetVar(20, 0, 5);
  b.End();
  CopyVar(b, 11, kCounter);
  SetScript(b);
  Run(140, GetParam().Input);
  EXPECT_EQ(Var(20), GetParam().Chosen) << GetParam().Input;
  EXPECT_EQ(Var(11) > 0, GetParam().Chosen > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageChoice,
    ::testing::Values(TChoiceCase{0, "70 Decision\n", 1},
                      TChoiceCase{0, "70 Down\n73 Down\n76 Decision\n", 3},
                      TChoiceCase{0, "70 Up\n73 Decision\n", 3},                 // wraps to the last
                      TChoiceCase{0, "70 Down\n73 Down\n76 Down\n79 Decision\n", 1},  // and to the first
                      TChoiceCase{0, "70 Cancel\n", 0},                          // cancel does nothing
                      TChoiceCase{0, "70 Cancel\n80 Down\n83 Decision\n", 2},
                      TChoiceCase{2, "70 Cancel\n", 2},                          // cancel picks choice 2
                      TChoiceCase{5, "70 Cancel\n", 5},                          // the cancel branch
                      TChoiceCase{5, "70 Up\n73 Decision\n", 3},                 // which is no choice
                      TChoiceCase{0, "36 Decision\n", 0}));                      // before the choices are up

// Keys three frames apart, from display frame 70.
std::string Keys(std::initializer_list<const char*> keys) {
  std::string script;
  int frame = 70;
  for (const char* key : keys) {
    script += std::to_string(frame) + " " + key + "\n";
    frame += 3;
  }
  return script;
}

TEST_F(MessageRun, F12DuringAChoiceStartsAFreshGame) {
  TScriptBuilder b;
  b.SetVar(21, 1, 1);  // counts the starts of the script
  Message(b, "Which one?");
  b.Choices(0).Case(0, "Red").SetVar(20, 0, 1).Case(1, "Green").SetVar(20, 0, 2).End();
  CopyVar(b, 11, kCounter);
  SetScript(b);
  // F12 while the choice waits; the new game shows it again from its start
  // and takes the keys.
  // The second start goes through the title's sequence once more.
  const std::string again = std::to_string(160 + kTitleFrames);
  Run(220 + kTitleFrames, "60 Down\n65 F12\n" + again + " Down\n" + std::to_string(163 + kTitleFrames) + " Decision\n");
  EXPECT_EQ(Var(20), 2);
  EXPECT_EQ(Var(21), 1);
  EXPECT_GT(Var(11), 0);
  EXPECT_LT(Var(1), 150);  // the counter of the new game
}

struct TNumberCase {
  int32_t Digits;
  std::string Input;
  int32_t Value;
};

class MessageNumber : public MessageRun, public ::testing::WithParamInterface<TNumberCase> {};

TEST_P(MessageNumber, DigitsWrapAndReadLeftToRight) {
  TScriptBuilder b;
  b.SetVar(30, 0, -5);
  Message(b, "How many?");
  b.Cmd(kCmdNumberInput, {GetParam().Digits, 30});
  CopyVar(b, 11, kCounter);
  SetScript(b);
  Run(160, GetParam().Input);
  EXPECT_EQ(Var(30), GetParam().Value) << GetParam().Input;
  EXPECT_GT(Var(11), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MessageNumber,
    ::testing::Values(TNumberCase{3, Keys({"Decision"}), 0},
                      TNumberCase{3, Keys({"Up", "Right", "Down", "Right", "Up", "Up", "Decision"}), 192},
                      TNumberCase{2, Keys({"Down", "Decision"}), 90},  // 0 wraps to 9
                      TNumberCase{1, Keys({"Up", "Up", "Decision"}), 2},
                      TNumberCase{1, Keys({"Down", "Down", "Down", "Decision"}), 7},
                      TNumberCase{3, Keys({"Left", "Up", "Decision"}), 100},  // Left stops at the first digit
                      TNumberCase{3, Keys({"Right", "Right", "Right", "Up", "Decision"}), 1},
                      TNumberCase{0, Keys({"Up", "Up", "Decision"}), 2},  // at least one digit
                      // At most nine digits: eight steps right reach the last.
                      TNumberCase{12, Keys({"Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                                            "Right", "Up", "Decision"}), 1}));

struct TInnCase {
  int32_t Gold;
  const char* Input;
  int32_t Branch;  // 1 stayed, 2 declined
  int32_t GoldAfter;
};

class MessageInn : public MessageRun, public ::testing::WithParamInterface<TInnCase> {};

TEST_P(MessageInn, StayingCostsThePriceWhenTheMoneySuffices) {
  TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
  event.Trigger = TQelCommonEventItem::kAutomatic;
  TQelEventScriptList& list = event.Script;
  list.Clear();
  list.Add({kCmdChangeMoney, 0, "", {0, 0, GetParam().Gold}});
  list.Add({kCmdInn, 0, "", {0, 80}});
  list.Add({kCmdInnStayed, 0, "", {}});
  list.Add({kCmdChangeVariables, 1, "", {0, 20, 20, 0, 0, 1}});
  list.Add({0, 1, "", {}});
  list.Add({kCmdInnDeclined, 0, "", {}});
  list.Add({kCmdChangeVariables, 1, "", {0, 20, 20, 0, 0, 2}});
  list.Add({0, 1, "", {}});
  list.Add({kCmdInnEnd, 0, "", {}});
  list.Add({kCmdChangeVariables, 0, "", {0, 21, 21, 0, 7, 0}});  // V21 = gold
  list.Add({kCmdLoop, 0, "", {}});
  list.Add({kCmdWait, 1, "", {100, 0}});
  list.Add({0, 1, "", {}});
  list.Add({kCmdLoopEnd, 0, "", {}});
  list.Add({});
  Run(200, GetParam().Input);
  EXPECT_EQ(Var(20), GetParam().Branch) << GetParam().Input;
  EXPECT_EQ(Var(21), GetParam().GoldAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Money, MessageInn,
    ::testing::Values(TInnCase{100, "70 Decision\n", 1, 20},
                      TInnCase{50, "70 Decision\n", 0, 0},                 // the buzzer: still open
                      TInnCase{50, "70 Decision\n80 Down\n83 Decision\n", 2, 50},
                      TInnCase{50, "70 Decision\n80 Cancel\n", 2, 50},     // cancel declines
                      TInnCase{80, "70 Decision\n", 1, 0}));

// The face set "Face": cell 0 a round face (index 1) with two eyes (index 2)
// on see-through index 0.
void WriteFaceSet(const std::string& path) {
  tile_pictures::TPicture p(192, 192);
  for (int i = 0; i < 256; ++i) p.SetColor(i, 64, 64, 64);
  p.SetColor(0, 0, 0, 0);
  p.SetColor(1, 248, 200, 152);
  p.SetColor(2, 32, 32, 64);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int dx = 2 * x - 47, dy = 2 * y - 47;
      if (dx * dx + dy * dy < 44 * 44) p.At(x, y) = 1;
    }
  p.Fill(14, 16, 5, 6, 2);
  p.Fill(29, 16, 5, 6, 2);
  p.Save(path);
}

bool SystemFontsInstalled() {
  for (const char* file : {"/usr/share/fonts/X11/misc/shnm6x12r.pcf.gz", "/usr/share/fonts/X11/misc/shnmk12.pcf.gz"})
    if (!std::filesystem::exists(file)) return false;
  return true;
}

TEST_F(MessageRun, GoldenFaceColoursSymbolsAndAChoice) {
  if (!SystemFontsInstalled()) GTEST_SKIP() << "the picture is drawn with the system's 12-pixel fonts";
  WriteFaceSet(Game + "FaceSet/Face.bmp");
  TScriptBuilder b;
  b.Cmd(kCmdChangeMoney, {0, 0, 250});
  b.Cmd(kCmdFace, {0, 0, 0}, "Face");
  Message(b, "\\$\\C[1]\\N[1]\\C[0]: Hello $A$B, $$5!");
  b.Cmd(kCmdMessageLine, {}, "\\C[4]Careful\\C[0], \\C[2]friend\\C[0].");
  b.Choices(0).Case(0, "Yes").Case(1, "\\C[3]No").End();
  SetScript(b);
  const TScreen screen = Shot(100, 101, "80 Down\n");
  const std::string golden = std::string(KESTREL_FIXTURES) + "/windows/message_run.png";
  if (std::getenv("KESTREL_WRITE_GOLDENS")) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(Root.Path + "shot.png", golden, std::filesystem::copy_options::overwrite_existing);
  }
  TScreen expected;
  ASSERT_TRUE(simple_png::Read(golden, expected.Pixels, expected.Width, expected.Height)) << golden;
  EXPECT_TRUE(screen.Pixels == expected.Pixels);

  // Hand-computed pixels. The window is 320 x 80 at (0, 160): its top-left
  // corner is frame piece 0. The face is drawn at (16, 176): its left eye
  // at (16 + 14, 176 + 16). With the face on the left the text starts at
  // x 80: the "A" of "Alex" in colour 1. The gold box's corner at (232, 0).
  // The choices start on line 2 (y 160 + 40) indented by two spaces, and
  // after one Down the cursor box of "No" (second choice, left edge at
  // itemLeft 86 - 4) is at (82, 216).
  using tile_pictures::IndexOfWord;
  EXPECT_EQ(IndexOfWord(screen.At(0, 160)), kFrame);
  EXPECT_EQ(IndexOfWord(screen.At(30, 192)), 2);
  EXPECT_EQ(IndexOfWord(screen.At(232, 0)), kFrame);
  std::set<int> nameColours, cursorPieces;
  for (int y = kTextTop; y < kTextTop + 16; ++y)
    for (int x = 80; x < 104; ++x) {
      const int index = IndexOfWord(screen.At(x, y));
      if (index >= kText && index < kText + 80) nameColours.insert((index - kText) / 4);
    }
  EXPECT_EQ(nameColours, (std::set<int>{1}));
  const int cursor = IndexOfWord(screen.At(82, 216));
  EXPECT_TRUE(cursor == text_pictures::kCursor0 || cursor == text_pictures::kCursor1) << cursor;
}

}  // namespace
