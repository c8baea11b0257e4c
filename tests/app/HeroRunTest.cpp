// A headless run of the program in which an automatic common event changes
// the party leader: level, experience, equipment, parameters, HP and SP.
// The save written at the end holds the values worked out by hand below.
#include "../TitleFrames.h"
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "battlers/BattlersAccess.h"
#include "battlers/QelgPartyInfo.h"
#include "battlers/QelgPlayer.h"
#include "database/CommonEvent.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"
#include "database/EventCodes.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "shell/SimplePng.h"
#include "shell/TempFolder.h"
#include "app/SmallGame.h"
#include "world/QelgParty.h"
#include "world/QelgShip.h"
#include "world/QelgSystem.h"

namespace {

constexpr int32_t kSword = 1;
constexpr int32_t kMail = 2;

class HeroRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = Root.MakeFolder("Game");
    WriteSmallGame(Root, "Game", "Hero Quest");

    Db.Reset();
    TQelPlayerItem& hero = Db.Player.GetOrCreate(1);
    hero.Name = "Alder";
    hero.InitialLevel = 1;
    hero.MaxLevel = 99;
    hero.ExpBase = 300;
    hero.ExpInflation = 300;
    hero.ExpCorrection = 0;
    for (int32_t level = 1; level <= 99; ++level) {
      hero.SetCurve(0, level, 100 + 10 * level);  // max HP
      hero.SetCurve(1, level, 20 + level);        // max SP
      hero.SetCurve(2, level, 10 + level);        // attack
      hero.SetCurve(3, level, 20 + level);        // defence
      hero.SetCurve(4, level, 30 + level);        // spirit
      hero.SetCurve(5, level, 40 + level);        // agility
    }
    Db.System.PartyCount = 1;
    Db.System.StartParty = {1};
    TQelItemItem& sword = Db.Item.GetOrCreate(kSword);
    sword.Name = "Sword";
    sword.Kind = TQelItemItem::Weapon;
    sword.Attack = 10;
    TQelItemItem& mail = Db.Item.GetOrCreate(kMail);
    mail.Name = "Mail";
    mail.Kind = TQelItemItem::Armour;
    mail.Defence = 8;
  }
  void TearDown() override { SetDataBase(nullptr); }

  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    Root.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  // The automatic common event runs its body once: it ends by turning on
  // switch 1, which the body's branch tests.
  struct TCommand {
    TCommand(std::initializer_list<int32_t> line, std::string text = {}) : Line(line), Text(std::move(text)) {}
    std::vector<int32_t> Line;  // the code, then the arguments
    std::string Text;
  };
  void AutomaticEvent(std::initializer_list<TCommand> commands) {
    TQelCommonEventItem& event = Db.CommonEvent.GetOrCreate(1);
    event.Trigger = TQelCommonEventItem::kAutomatic;
    event.Script.Clear();
    auto add = [&event](int32_t code, int32_t indent, const std::vector<int32_t>& args, const std::string& text = {}) {
      TQelEventScriptLine& line = event.Script.Add();
      line.Code = code;
      line.Indent = indent;
      line.Text = text;
      for (int32_t a : args) line.Args.push_back(a);
    };
    add(kCmdConditionalBranch, 0, {0, 1, 1});  // switch 1 is OFF
    for (const TCommand& command : commands) {
      add(command.Line.front(), 1, std::vector<int32_t>(command.Line.begin() + 1, command.Line.end()), command.Text);
    }
    add(kCmdChangeSwitches, 1, {0, 1, 1, 0});  // switch 1 ON
    add(0, 1, {});
    add(kCmdBranchEnd, 0, {});
    event.Script.Add();
    WriteBytes("Game/Kestrel.qdb", Db.SaveToBytes());
  }

  int RunKestrel(const std::string& arguments) {
    const std::string command = UserFolders(Root) + "'" +
                                std::string(KESTREL_BINARY_DIR) + "/kestrel' --headless --game-folder '" + Game +
                                "' " + arguments + " >'" + Root.Path + "out.txt' 2>'" + Root.Path + "err.txt' </dev/null";
    const int status = std::system(TitleShifted(command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Reads slot 1 into hero records and a party over the test's database.
  void LoadSave(TQelgPlayer& heroes, TQelgPartyInfo& party, TQelgShip* boat = nullptr, TQelgParty* hero = nullptr) {
    SetDataBase(&Db);
    TQelMapTree tree;
    TQelgSaveData data(tree);
    data.Register(108, heroes);
    data.Register(109, party);
    if (boat != nullptr) data.Register(105, *boat);
    if (hero != nullptr) {
      hero->LoadsMapOnRead = false;
      data.Register(104, *hero);
    }
    TSaveLocation location;
    location.GameFolder = Game;
    location.GameFolderName = "Game";
    data.SetLocation(location);
    ASSERT_TRUE(data.LoadGame(1));
  }

  TTempFolder Root;
  std::string Game;
  TQelDataBase Db;
};

TEST_F(HeroRun, AutomaticEventChangesTheLeaderAndTheSaveHoldsIt) {
  AutomaticEvent({
      {kCmdChangeItems, 0, 0, kSword, 0, 1},     // gain a sword
      {kCmdChangeItems, 0, 0, kMail, 0, 1},      // gain a mail
      {kCmdChangeLevel, 1, 1, 0, 0, 4, 0},       // hero 1 gains 4 levels: level 5
      {kCmdChangeExperience, 0, 0, 0, 0, 300, 0},     // the party gains 300 experience
      {kCmdChangeEquipment, 1, 1, 0, 0, kSword},     // wear the sword (slot 0)
      {kCmdChangeEquipment, 1, 1, 0, 0, kMail},      // and the mail (slot 2)
      {kCmdChangeParameter, 1, 1, 0, 2, 0, 3},       // attack bonus +3
      {kCmdChangeHp, 1, 1, 1, 0, 25, 0},      // 25 damage
      {kCmdChangeSp, 1, 1, 1, 0, 4},          // 4 SP lost
      {kCmdChangeEquipment, 1, 1, 1, 9},             // remove slot 9: nothing
  });
  ASSERT_EQ(RunKestrel("--frames 90 --seed 3 --save-on-exit 1"), 0) << Root.Read("err.txt");

  TQelgPlayer heroes;
  TQelgPartyInfo party;
  LoadSave(heroes, party);
  const TQelgPlayerItem& hero = heroes.Hero(1);
  // Level 5 needs 4 x 300 + 300 x (1 + 2 + 3 + 4) = 4200; 4500 stays below
  // level 6 (5 x 300 + 300 x 15 = 6000).
  EXPECT_EQ(hero.Level, 5);
  EXPECT_EQ(hero.Experience, 4500);
  EXPECT_EQ(hero.Equipment, (std::array<uint16_t, 5>{kSword, 0, kMail, 0, 0}));
  EXPECT_EQ(party.ItemCount(kSword), 0);
  EXPECT_EQ(party.ItemCount(kMail), 0);
  EXPECT_EQ(hero.AttackBonus, 3);
  // HP and SP stay those of level 1 (110, 21) when levels are gained.
  EXPECT_EQ(hero.Hp, 85);
  EXPECT_EQ(hero.Sp, 17);
  // Level 5 with the sword, the mail and the bonus.
  EXPECT_EQ(hero.MaxHp(), 150);
  EXPECT_EQ(hero.BaseAttack(), 15 + 10 + 3);
  EXPECT_EQ(hero.BaseDefence(), 25 + 8);
}

TEST_F(HeroRun, NamesSpritesAndFacesReachTheSave) {
  // The pictures come from the run-time package.
  if (!std::filesystem::is_directory(std::filesystem::path(KESTREL_BINARY_DIR) / "rtp"))
    GTEST_SKIP() << "no run-time package beside the program";
  Root.Write("Game/Kestrel.ini", "[Kestrel]\nGameTitle=Hero Quest\n");
  AutomaticEvent({
      {{kCmdChangeHeroName, 1}, "Rowan"},
      {{kCmdChangeHeroTitle, 1}, "Ranger"},
      {{kCmdChangeHeroSprite, 1, 2, 1}, "People"},
      {{kCmdChangeHeroFace, 1, 5}, "People"},
      {{kCmdChangeVehicleSprite, 0, 3}, "Vehicle"},
  });
  ASSERT_EQ(RunKestrel("--frames 90 --save-on-exit 1"), 0) << Root.Read("err.txt");
  TQelgPlayer heroes;
  TQelgPartyInfo party;
  TQelgShip boat(TQelgShip::kBoat);
  TQelgParty leader;
  LoadSave(heroes, party, &boat, &leader);
  const TQelgPlayerItem& hero = heroes.Hero(1);
  EXPECT_EQ(hero.Name(), "Rowan");
  EXPECT_EQ(hero.Title(), "Ranger");
  EXPECT_EQ(hero.SpriteFile(), "People");
  EXPECT_EQ(hero.SpriteIndex(), 2);
  EXPECT_EQ(hero.SpriteTransparency(), 3);
  EXPECT_EQ(hero.FaceFile(), "People");
  EXPECT_EQ(hero.FaceIndex(), 5);
  EXPECT_EQ(boat.SpriteOverrideName, "Vehicle");
  EXPECT_EQ(boat.SpriteOverrideIndex, 3);
  // The hero on the map took the leader's new sprite.
  EXPECT_EQ(leader.SpriteName, "People");
}

TEST_F(HeroRun, LevelUpMessagesReachTheMessageWindow) {
  if (!std::filesystem::is_directory(std::filesystem::path(KESTREL_BINARY_DIR) / "rtp"))
    GTEST_SKIP() << "no run-time package beside the program";
  // The package's window skin; the map stays black.
  Root.Write("Game/Kestrel.ini", "[Kestrel]\nGameTitle=Hero Quest\n");
  Db.System.SystemGraphic = "System";
  for (int32_t messages : {0, 1}) {
    SCOPED_TRACE(messages);
    AutomaticEvent({{kCmdChangeLevel, 1, 1, 0, 0, 4, messages}});
    const std::string shot = Root.Path + "shot.png";
    ASSERT_EQ(RunKestrel("--frames 120 --screenshot '119:" + shot + "'"), 0) << Root.Read("err.txt");
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(simple_png::Read(shot, pixels, w, h));
    // The bottom message window's background, well inside its frame.
    EXPECT_EQ(pixels[static_cast<size_t>(200 * w + 160)] != 0, messages == 1);
  }
}

TEST_F(HeroRun, AMissingHeroEndsTheRunWithTheMessage) {
  AutomaticEvent({{kCmdChangeHp, 1, 7, 1, 0, 25, 0}});
  EXPECT_EQ(RunKestrel("--frames 90"), 1);
  EXPECT_NE(Root.Read("err.txt").find("Event script referenced a hero that does not exist."), std::string::npos)
      << Root.Read("err.txt");
}

}  // namespace
