// The services the player gives the floors below: the stand-ins it still
// registers for pieces nobody built yet, the start-up check that nothing is
// left out, and the services answered from the teleport list, the hero's
// vehicle state and the system sounds.
#include "app/GameServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/Errors.h"
#include "shell/Singletons.h"
#include "windows/WindowsFixture.h"
#include "world/QelgParty.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"
#include "world/QelgTeleport.h"

namespace {

// Whoever provides one of these for real registers the real service and
// takes its line out of this list; a new stand-in adds one.
TEST(UnprovidedServices, ThePlayerStillRegistersTheseStandIns) {
  const std::vector<std::string> expected = {
      "battle popup texts",
      "hero sprite refresh after a load",
      "shop and name-entry scenes",
      "battle state around resets and loads",
      "hero screen position for the zoom transition",
  };
  EXPECT_EQ(TUnprovidedServices::Missing(), expected);
}

// Every run of the player passes this check at start-up (the demo tour and
// the run tests start the player); here it names what is missing.
TEST(GameServices, TheStartUpCheckNamesTheFirstServiceLeftOut) {
  TGameSession session;
  TGameServices services(session);
  try {
    services.CheckRegistered();
    ADD_FAILURE() << "nothing registered passed";
  } catch (const EKestrelError& e) {
    EXPECT_STREQ(e.what(), "Internal error: the windows' party service is not registered.");
  }
  SetWindowsParty(&services.PartyWindows);
  SetSkillWindowHeroes(&services.HeroSkills);
  try {
    services.CheckRegistered();
    ADD_FAILURE() << "two registered passed";
  } catch (const EKestrelError& e) {
    EXPECT_STREQ(e.what(), "Internal error: the world facts service is not registered.");
  }
  SetSkillWindowHeroes(nullptr);
  SetWindowsParty(nullptr);
}

// The hero's terrain flash, the map's scroll and a transfer to another map
// reach the session's screen and pictures.
TEST(GameScreenEffects, FlashScrollAndMapChangeReachTheScreenAndThePictures) {
  TGameSession session;
  TGameServices services(session);
  services.ScreenEffects.Flash(31, 10, 10, 20, 6);  // nothing to flash yet
  session.Screen = std::make_unique<TQelgScreen>();
  session.Pictures = std::make_unique<TQelgPicture>();
  TQelgPictureItem& onMap = *session.Pictures->Item(1);
  TQelgPictureItem& onScreen = *session.Pictures->Item(2);
  // Shown without an image file; the name alone marks them shown.
  onMap.ShowPicture("", 100, 50, true, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  onScreen.ShowPicture("", 100, 50, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  onMap.Name = "Sun";
  onScreen.Name = "Moon";

  services.ScreenEffects.Flash(31, 10, 10, 20, 6);
  EXPECT_EQ(session.Screen->FlashRed, 31);
  EXPECT_EQ(session.Screen->FlashGreen, 10);
  EXPECT_EQ(session.Screen->FlashLevel, 20);
  EXPECT_EQ(session.Screen->FlashFrames, 6);
  EXPECT_EQ(session.Screen->FlashMode, TQelgScreen::kFlashOnce);

  // The camera goes 2 pixels right and 1 down: the map on screen the other way.
  services.ScreenEffects.Scrolled(32, 16);
  EXPECT_EQ(onMap.X, 98);
  EXPECT_EQ(onMap.Y, 49);
  EXPECT_EQ(onScreen.X, 100);
  EXPECT_EQ(onScreen.Y, 50);
  services.ScreenEffects.Scrolled(0, -16);
  EXPECT_EQ(onMap.Y, 50);
  EXPECT_NE(session.Screen->WrapX, 0);

  session.Screen->AnimationPlaying = true;
  services.ScreenEffects.MapChanged();
  EXPECT_EQ(session.Screen->FlashFrames, 0);
  EXPECT_FALSE(session.Screen->AnimationPlaying);
  EXPECT_FALSE(onMap.Shown());
  EXPECT_FALSE(onScreen.Shown());
}

class GameServicesWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Session.Teleports = std::make_unique<TQelgTeleport>();
    Session.Hero = std::make_unique<TQelgParty>();
    SetQelgSystem(&System);
    System.AttachServices(&Sounds);
    SetBattlersWorld(&Services.BattlersWorld);
  }
  void TearDown() override {
    SetBattlersWorld(nullptr);
    System.AttachServices(nullptr);
    SetQelgSystem(nullptr);
  }

  TGameSession Session;
  TGameServices Services{Session};
  TQelgSystem System;
  TSoundRecorder Sounds;
};

TEST_F(GameServicesWorld, TeleportAndEscapeSkillsFollowTheListAndTheVehicle) {
  struct TCase {
    const char* Name;
    int32_t Destinations;  // besides the escape point
    int32_t EscapeMap;
    bool Aboard;
    bool Allowed;  // the system state allows teleports and escapes
    bool Teleport, Escape;
  };
  const TCase cases[] = {
      {"new game", 0, 0, false, true, false, false},
      {"one destination, an escape point", 1, 5, false, true, true, true},
      {"aboard a vehicle", 1, 5, true, true, false, false},
      {"two destinations, no escape point", 2, 0, false, true, true, false},
      {"forbidden", 2, 5, false, false, false, false},
  };
  for (const TCase& c : cases) {
    Session.Teleports->Reset();
    for (int32_t map = 1; map <= c.Destinations; ++map) Session.Teleports->SetItem(map + 10, 1, 1, false, 0);
    Session.Teleports->EscapePoint().MapId = c.EscapeMap;
    Session.Hero->InVehicle = c.Aboard;
    System.TeleportAllowed = System.EscapeAllowed = c.Allowed;
    EXPECT_EQ(Services.BattlersWorld.TeleportCount(), c.Destinations + 1) << c.Name;
    EXPECT_EQ(Services.BattlersWorld.EscapeMapId(), c.EscapeMap) << c.Name;
    EXPECT_EQ(Services.BattlersWorld.InVehicle(), c.Aboard) << c.Name;
    EXPECT_EQ(TeleportSkillUsable(), c.Teleport) << c.Name;
    EXPECT_EQ(EscapeSkillUsable(), c.Escape) << c.Name;
  }
}

TEST_F(GameServicesWorld, TheMenuOpensWithTheDecisionSound) {
  const char* names[] = {"Cursor", "Decide", "Cancel", "Buzzer"};
  for (int slot = 0; slot < 4; ++slot) {
    TQelSound sound;
    sound.FileName = names[slot];
    System.SetSystemSound(static_cast<TSystemSoundSlot>(slot), sound);
  }
  System.SceneNumber = snField;
  TQelgParty& hero = *Session.Hero;
  hero.AttachServices(&Services.PartyServices);
  hero.MenuRequested = true;
  hero.UpdateSelfMovement();
  EXPECT_EQ(System.SceneNumber, snMenu);
  EXPECT_FALSE(hero.MenuRequested);
  EXPECT_EQ(Sounds.Sounds, std::vector<std::string>{"Decide"});
}

}  // namespace
