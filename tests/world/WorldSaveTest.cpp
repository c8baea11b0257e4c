// The world-state records inside a whole save file.
#include <gtest/gtest.h>

#include "files/MapTree.h"
#include "files/FakeSaveServices.h"
#include "files/SaveData.h"
#include "world/QelgMap.h"
#include "world/QelgPanorama.h"
#include "world/QelgSystem.h"

namespace {

class WorldSave : public ::testing::Test {
 protected:
  void SetUp() override {
    Save.Register(101, System);
    Save.Register(111, Map);
    Save.Register(112, Panorama);
    Save.AttachClock(&Clock);
  }
  TQelMapTree Tree;
  TQelgSaveData Save{Tree};
  TFixedSaveClock Clock{46000.5};
  TQelgSystem System;
  TQelgMap Map;
  TQelgPanorama Panorama;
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
  EXPECT_EQ(Map.LowerSubstitution[3], 3);

  Save.LoadBytes(bytes);
  EXPECT_TRUE(System.GetSwitch(7));
  EXPECT_EQ(System.SwitchCount, 7);
  EXPECT_EQ(System.GetVariable(3), -9);
  EXPECT_EQ(System.SceneNumber, snMenu);
  EXPECT_EQ(System.FaceName, "Hero");
  EXPECT_EQ(Map.ScrollX, 300);
  EXPECT_EQ(Map.LowerSubstitution[3], 7);
  EXPECT_EQ(Map.PanoramaName, "Sea");
  EXPECT_EQ(Map.PanoramaHorizontalSpeed, 4);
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

}  // namespace
