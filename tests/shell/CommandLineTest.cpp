/*
 * Checks how a list of argument strings becomes a TCommandLine: the positional arguments that
 * select the modes, and the options that may stand anywhere among them. Two tables drive the
 * parser, one with lists it must accept and one with lists it must refuse through
 * ECommandLineError. Separate tests cover the stored option values, the help text and the rule for
 * a single folder argument, which needs a real folder on disk.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include "shell/TempFolder.h"

namespace {

// One accepted argument list with the modes and positionals it must give. Positions count from 1
// after options are removed, and a missing position reads as an empty string.
struct TGoodCase {
  const char* Name;
  std::vector<std::string> Args;
  bool BattleTest, TestPlay, Window;
  std::string Arg4, Arg7;
};

// The test body runs once per table row, and the row's Name becomes part of the test name, so
// names must be unique and free of spaces.
class CommandLineGood : public ::testing::TestWithParam<TGoodCase> {};

TEST_P(CommandLineGood, ModesAndPositionals) {
  const TGoodCase& c = GetParam();
  TCommandLine cl = ParseCommandLine(c.Args);
  EXPECT_EQ(cl.BattleTestMode(), c.BattleTest);
  EXPECT_EQ(cl.TestPlayMode(), c.TestPlay);
  EXPECT_EQ(cl.WindowMode(), c.Window);
  EXPECT_EQ(cl.Argument(4), c.Arg4);
  EXPECT_EQ(cl.Argument(7), c.Arg7);
}

// BattleTest as first argument also turns test play on. The third argument gives window mode when
// it is exactly Window, whatever the first one says, and a window or fullscreen option overrides
// it. In OptionsBetweenPositionals the options and their values drop out, leaving BattleTest, x,
// Window, 12, 0, 2, 9, so position 4 is 12 and position 7 is 9. After a bare double dash, --window
// is no longer an option.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineGood,
    ::testing::Values(
        TGoodCase{"NoArguments", {}, false, false, false, "", ""},
        TGoodCase{"BattleTest", {"BattleTest", "x", "Window", "3", "0", "1", "7"}, true, true, true, "3", "7"},
        TGoodCase{"LowerCaseNotRecognised", {"battletest", "x", "Window"}, false, false, true, "", ""},
        TGoodCase{"TestPlayAlone", {"TestPlay"}, false, true, false, "", ""},
        TGoodCase{"WindowIsCaseSensitive", {"TestPlay", "x", "window"}, false, true, false, "", ""},
        // Options anywhere never shift the positional numbering.
        TGoodCase{"OptionsBetweenPositionals",
                  {"--headless", "BattleTest", "--seed", "5", "x", "--frames=3", "Window", "12", "--scale", "1",
                   "0", "2", "9"},
                  true, true, true, "12", "9"},
        TGoodCase{"WindowOptionOverridesArgument", {"TestPlay", "x", "Fullscreen", "--window"}, false, true, true,
                  "", ""},
        TGoodCase{"FullscreenOptionOverridesArgument", {"TestPlay", "x", "Window", "--fullscreen"}, false, true,
                  false, "", ""},
        TGoodCase{"DoubleDashEndsOptions", {"--", "--window"}, false, false, false, "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A value may follow its option as the next argument or after an equals sign, as --rtp shows.
// --input is accepted here because --headless is present too.
TEST(CommandLine, ValuesOfOptions) {
  TCommandLine cl = ParseCommandLine(std::vector<std::string>{
      "--game-folder", "/g", "--rtp=/r", "--headless", "--frames", "10", "--input", "in.txt", "--seed", "42",
      "--screenshot", "0:a.png", "--screenshot", "9:dir/b:c.png", "--audio-out", "o.wav", "--soundfont", "f.sf2",
      "--save-on-exit", "15", "--dump-state", "s.json", "--scene-frames", "f.json", "--scale", "1",
      "--encoding", "CP1251"});
  EXPECT_EQ(cl.GameFolder, "/g");
  EXPECT_EQ(cl.RuntimePackage, "/r");
  EXPECT_TRUE(cl.Headless);
  EXPECT_EQ(cl.Frames, 10u);
  EXPECT_EQ(cl.InputFile, "in.txt");
  EXPECT_EQ(cl.Seed, 42u);
  // --screenshot may be repeated, and the requests keep their order.
  ASSERT_EQ(cl.Screenshots.size(), 2u);
  EXPECT_EQ(cl.Screenshots[0].Frame, 0u);
  EXPECT_EQ(cl.Screenshots[1].Frame, 9u);
  // Only the first colon separates the frame from the file, so the second one stays in the name.
  EXPECT_EQ(cl.Screenshots[1].File, "dir/b:c.png");
  EXPECT_EQ(cl.AudioOut, "o.wav");
  EXPECT_EQ(cl.SoundFont, "f.sf2");
  // 15 is the highest slot accepted; the table of bad cases refuses 0 and 16.
  EXPECT_EQ(cl.SaveOnExit, 15);
  EXPECT_EQ(cl.DumpState, "s.json");
  EXPECT_EQ(cl.SceneFrames, "f.json");
  EXPECT_EQ(cl.Scale, 1);
  EXPECT_EQ(cl.Encoding, "CP1251");
}

// One refused argument list and a piece of text the error message must contain, so the rest of the
// wording can change freely.
struct TBadCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* MessagePart;
};

class CommandLineBad : public ::testing::TestWithParam<TBadCase> {};

TEST_P(CommandLineBad, RaisesOneLineMessage) {
  const TBadCase& c = GetParam();
  try {
    ParseCommandLine(c.Args);
    // Reached only when nothing was thrown. An exception of another type is not caught here and
    // fails the test through the framework.
    FAIL() << "no error";
  } catch (const ECommandLineError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find(c.MessagePart), std::string::npos) << message;
    // Not even a trailing line break is allowed in the message.
    EXPECT_EQ(message.find('\n'), std::string::npos);
  }
}

// Numbers must be valid as a whole, so 2x is refused rather than read as 2, and each has a range:
// frames start at 1, a seed cannot be negative and a scale of 9 is too large. A screenshot without
// a colon or a file gets the message about the form, while a bad frame number gets the one naming
// the option.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineBad,
    ::testing::Values(TBadCase{"Unknown", {"--bogus"}, "unknown option '--bogus'"},
                      TBadCase{"MissingValue", {"--frames"}, "--frames needs a value"},
                      TBadCase{"NotANumber", {"--frames", "ten"}, "'ten' for --frames"},
                      TBadCase{"ZeroFrames", {"--frames", "0"}, "for --frames"},
                      TBadCase{"NegativeSeed", {"--seed", "-1"}, "for --seed"},
                      TBadCase{"TrailingJunk", {"--scale", "2x"}, "for --scale"},
                      TBadCase{"ScaleTooLarge", {"--scale", "9"}, "for --scale"},
                      TBadCase{"SlotZero", {"--save-on-exit", "0"}, "for --save-on-exit"},
                      TBadCase{"SlotSixteen", {"--save-on-exit", "16"}, "for --save-on-exit"},
                      TBadCase{"ScreenshotWithoutFile", {"--screenshot", "5:"}, "FRAME:FILE.png"},
                      TBadCase{"ScreenshotWithoutColon", {"--screenshot", "shot.png"}, "FRAME:FILE.png"},
                      TBadCase{"ScreenshotBadFrame", {"--screenshot", "x:a.png"}, "for --screenshot"},
                      TBadCase{"FlagWithValue", {"--window=1"}, "takes no value"},
                      TBadCase{"EmptyFolder", {"--game-folder="}, "empty value for --game-folder"},
                      TBadCase{"InputNeedsHeadless", {"--input", "a.txt"}, "--input needs --headless"},
                      TBadCase{"UnknownEncoding", {"--encoding", "UTF-8"}, "unknown encoding 'UTF-8'"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLine, HelpListsEveryOption) {
  std::string help = CommandLineHelp("kestrel");
  for (const char* option : {"--game-folder", "--rtp", "--window", "--fullscreen", "--scale", "--headless",
                             "--frames", "--input", "--seed", "--screenshot", "--audio-out", "--soundfont",
                             "--save-on-exit", "--dump-state", "--scene-frames", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace

// A lone folder argument is the game folder; anything else stays an editor
// argument.
TEST(CommandLine, LoneFolderArgumentIsTheGameFolder) {
  // The folder must really exist, because the parser tells a game folder from an editor argument
  // by looking at the disk.
  TTempFolder root;
  const std::string game = root.MakeFolder("Quest");
  TCommandLine alone = ParseCommandLine(std::vector<std::string>{game, "--window"});
  EXPECT_EQ(alone.GameFolder, game);
  // The folder was taken out of the positionals, and --window beside it did not stop it from
  // counting as alone.
  EXPECT_EQ(alone.Argument(1), "");
  EXPECT_TRUE(alone.WindowMode());

  // An explicit --game-folder wins, and the folder argument then stays at position 1.
  TCommandLine withOption = ParseCommandLine(std::vector<std::string>{game, "--game-folder", "/g"});
  EXPECT_EQ(withOption.GameFolder, "/g");
  EXPECT_EQ(withOption.Argument(1), game);

  TCommandLine editor = ParseCommandLine(std::vector<std::string>{game, "x", "Window"});
  EXPECT_EQ(editor.GameFolder, "");
  EXPECT_EQ(editor.Argument(1), game);

  // A path that does not exist is not taken as the game folder, even when it stands alone.
  TCommandLine missing = ParseCommandLine(std::vector<std::string>{root.Path + "NoSuchFolder"});
  EXPECT_EQ(missing.GameFolder, "");
}
