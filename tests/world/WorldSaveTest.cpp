// The world-state records inside a whole save file.
#include <gtest/gtest.h>

#include "files/MapTree.h"
#include "files/FakeSaveServices.h"
#include "files/SaveData.h"
#include "world/QelgMap.h"
#include "world/QelgPanorama.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"
#include "world/QelgSystem.h"

namespace {

// Ties five world records to one save under their chunk IDs, so that SaveBytes, ResetWorld and
// LoadBytes on Save act on the members below.
class WorldSave : public ::testing::Test {
 protected:
  void SetUp() override {
    Save.Register(101, System);
    Save.Register(111, Map);
    Save.Register(112, Panorama);
    // Registered after 112 although its ID is lower; the place in the file goes by the ID, not by
    // this order.
    Save.Register(102, Screen);
    Save.Register(103, Pictures);
    Save.AttachClock(&Clock);
  }
  TQelMapTree Tree;
  TQelgSaveData Save{Tree};
  // A fixed time, so that two saves of the same state are equal byte for byte.
  TFixedSaveClock Clock{46000.5};
  TQelgSystem System;
  TQelgMap Map;
  TQelgPanorama Panorama;
  TQelgScreen Screen;
  TQelgPicture Pictures;
};

TEST_F(WorldSave, ALoadedSaveRestoresTheWorldState) {
  System.SetSwitch(7, true);
  System.SetVariable(3, -9);
  System.SceneNumber = snMenu;
  System.FaceName = "Hero";
  Map.ScrollX = 300;
  Map.SubstituteTiles(0, 3, 7);
  Map.ChangePanorama("Sea", true, false, true, 4, false, 0);
  const std::vector<uint8_t> bytes = Save.SaveBytes();

  Save.ResetWorld();
  EXPECT_FALSE(System.GetSwitch(7));
  EXPECT_EQ(Map.ScrollX, 0);
  // After a reset each tile stands for itself, so tile 3 reads 3 until the load brings back 7.
  EXPECT_EQ(Map.LowerSubstitution[3], 3);

  Save.LoadBytes(bytes);
  EXPECT_TRUE(System.GetSwitch(7));
  // The switches had grown only to the highest ID set, and that length comes back with them.
  EXPECT_EQ(System.SwitchCount, 7);
  EXPECT_EQ(System.GetVariable(3), -9);
  EXPECT_EQ(System.SceneNumber, snMenu);
  EXPECT_EQ(System.FaceName, "Hero");
  EXPECT_EQ(Map.ScrollX, 300);
  EXPECT_EQ(Map.LowerSubstitution[3], 7);
  EXPECT_EQ(Map.PanoramaName, "Sea");
  EXPECT_EQ(Map.PanoramaHorizontalSpeed, 4);
  // Saving again must give the same bytes, which also covers fields not checked one by one above.
  EXPECT_EQ(Save.SaveBytes(), bytes);
}

TEST_F(WorldSave, TheRegisteredChunksSitInTheirPlaces) {
  const std::vector<uint8_t> bytes = Save.SaveBytes();
  // Chunk 112 is the empty record: ID, length 1, end mark, right before 113.
  const std::vector<uint8_t> panorama = {112, 1, 0, 113};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), panorama.begin(), panorama.end()), bytes.end());
  const std::vector<uint8_t> system = System.ToBytes();
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), system.begin(), system.end()), bytes.end());
}

TEST_F(WorldSave, ScreenAndPicturesComeBackMidEffect) {
  Screen.TintScreen(0, 50, 100, 200, 60);
  Screen.StartFlash(31, 0, 0, 31, 10, TQelgScreen::kFlashRepeating);
  Screen.StartShake(3, 4, 100, TQelgScreen::kShakeOnce);
  Screen.SetWeather(TQelgScreen::kSandstorm, 1);
  TQelgPictureItem& item = *Pictures.Item(4);
  item.ShowPicture("", 10, 20, true, 100, 0, 0, false, 100, 100, 100, 100, 1, 6);
  item.MovePicture(110, 220, 150, 30, 0, 50, 50, 50, 50, 1, 2, 60);
  for (int i = 0; i < 13; ++i) {
    Screen.Update();
    Pictures.UpdateAll();
  }
  const std::vector<uint8_t> bytes = Save.SaveBytes();
  TQelgScreen screenCopy;
  // A copy of the state in mid-effect, because ResetWorld clears Screen itself.
  screenCopy.Assign(Screen);
  Save.ResetWorld();
  EXPECT_EQ(Pictures.Item(4)->MoveFrames, 0);
  Save.LoadBytes(bytes);
  EXPECT_EQ(Screen.ToBytes(), screenCopy.ToBytes());
  EXPECT_EQ(Screen.FogOpacity1, 64);
  // 13 of the 60 frames had run before the save, so 47 are left.
  EXPECT_EQ(Pictures.Item(4)->MoveFrames, 47);
  // Both go on exactly as they would have without the save.
  TQelgPictureItem twin;
  twin.ShowPicture("", 10, 20, true, 100, 0, 0, false, 100, 100, 100, 100, 1, 6);
  twin.MovePicture(110, 220, 150, 30, 0, 50, 50, 50, 50, 1, 2, 60);
  for (int i = 0; i < 40; ++i) {
    twin.Update();
    // The twin runs all 40 frames. The loaded picture has 13 behind it and runs the other 27, so
    // both stand at frame 40 of the move when their bytes are compared.
    if (i >= 13) Pictures.Item(4)->Update();
  }
  EXPECT_EQ(Pictures.Item(4)->ToBytes(), twin.ToBytes());
  EXPECT_EQ(Save.SaveBytes().size(), bytes.size());
}

}  // namespace
