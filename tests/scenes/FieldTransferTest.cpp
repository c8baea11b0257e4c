// Transfers on the same map through the field scene, with a fake display.
#include <gtest/gtest.h>

#include "database/ChipSet.h"
#include "database/EventPage.h"
#include "database/MapEvent.h"
#include "files/MapUnit.h"
#include "scenes/FakeFieldServices.h"
#include "scenes/FieldScene.h"
#include "shell/FakeSceneHost.h"
#include "world/QelgMap.h"
#include "world/QelgParty.h"
#include "world/WorldAccess.h"
#include "world/WorldTestUtil.h"

namespace {

class FieldTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildMapUnit(Unit, 40, 30, 0);
    Map.AttachMap(&Unit, &Tileset);
    SetQelgMap(&Map);
    Hero.MapId = 1;
    Hero.X = 20;
    Hero.Y = 15;
    Scene.AttachHero(&Hero);
    Scene.AttachServices(&Services);
  }
  void TearDown() override {
    Scene.AttachServices(nullptr);
    Scene.Detach();
    SetQelgMap(nullptr);
  }

  TFakeSceneHost Host;
  TQelChipSetItem Tileset;
  TQelMap Unit;
  TQelgMap Map;
  TQelgParty Hero;
  TQelFieldScene Scene;
  TFakeFieldServices Services;
};

TEST_F(FieldTransfer, SameMapMovesTheHeroAndCentresTheCamera) {
  Scene.RequestTransfer(1, 25, 20, 4);
  Scene.ExecuteTransfer();
  EXPECT_FALSE(Scene.TransferPending);
  EXPECT_EQ(Hero.X, 25);
  EXPECT_EQ(Hero.Y, 20);
  EXPECT_EQ(Hero.MoveDirection, 3);  // 4: left
  EXPECT_EQ(Map.ScrollX, 25 * 256 - TQelgMap::kCentreX);
  EXPECT_EQ(Map.ScrollY, 20 * 256 - TQelgMap::kCentreY);
  // Near the edge the camera stops at the map's last screen.
  Scene.RequestTransfer(1, 39, 29, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(Map.ScrollX, (40 - 20) * 256);
  EXPECT_EQ(Map.ScrollY, (30 - 15) * 256);
  EXPECT_EQ(Host.Frames, 0);  // no transition without a system state (20)
}

TEST_F(FieldTransfer, ATransferRequestedDuringOneIsCarriedOutBeforeTheScreenShows) {
  int passes = 0;
  Services.OnCommonEvents = [&] {
    if (++passes == 1) Scene.RequestTransfer(1, 5, 6, 0);
  };
  Scene.RequestTransfer(1, 30, 20, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(Hero.X, 5);
  EXPECT_EQ(Hero.Y, 6);
  EXPECT_FALSE(Scene.TransferPending);
}

// An event that asks for a transfer on every pass used to keep the frame
// from ever ending; now the frame carries out a bounded number and the
// rest waits for the next frame.
TEST_F(FieldTransfer, EndlessTransferRequestsAreBoundedPerFrame) {
  int passes = 0;
  Services.OnCommonEvents = [&] {
    ++passes;
    Scene.RequestTransfer(1, 10 + passes % 5, 10, 0);
  };
  Scene.RequestTransfer(1, 30, 20, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(passes, TQelFieldScene::kMaxTransferPasses);
  EXPECT_TRUE(Scene.TransferPending);
  Scene.ExecuteTransfer();
  EXPECT_EQ(passes, 2 * TQelFieldScene::kMaxTransferPasses);
}

// A new game's first event pass may already send the hero elsewhere; that
// request waits for the first frame instead of being dropped.
TEST_F(FieldTransfer, ATransferRequestedWhileANewGameStartsStaysPending) {
  Services.OnCommonEvents = [&] { Scene.RequestTransfer(1, 7, 8, 0); };
  Scene.StartAt(1, 3, 4);
  EXPECT_EQ(Hero.X, 3);
  EXPECT_TRUE(Scene.TransferPending);
  Services.OnCommonEvents = nullptr;
  Scene.ExecuteTransfer();
  EXPECT_EQ(Hero.X, 7);
  EXPECT_EQ(Hero.Y, 8);
}

TEST_F(FieldTransfer, TheMapEventsRunOnceDuringATransfer) {
  TQelEventItem& record = Unit.Events.GetOrCreate(1);
  record.X = 3;
  record.Y = 3;
  record.Pages.Append();
  Map.Events.CreateFromMap();
  TQelgEventItem& event = Map.Events.ItemById(1);
  event.Flash(31, 31, 31, 20, 5);
  Scene.RequestTransfer(1, 25, 20, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(event.FlashFrames, 4);
  EXPECT_EQ(Hero.FlashFrames, 0);
}

TEST_F(FieldTransfer, AnErasedScreenStaysErased) {
  Host.CurrentBrightness = 0;
  Scene.RequestTransfer(1, 3, 4, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(Hero.X, 3);
  EXPECT_EQ(Host.CurrentBrightness, 0);
}

TEST_F(FieldTransfer, NothingHappensWhileTheHeroStepsOffAVehicle) {
  Hero.Leaving = true;
  Scene.RequestTransfer(1, 3, 4, 0);
  Scene.ExecuteTransfer();
  EXPECT_EQ(Hero.X, 20);
  EXPECT_TRUE(Scene.TransferPending);
}

}  // namespace
