// The map's cell index against a walk through every character: after many
// random steps, jumps and teleports (some onto shared cells, some off the
// map) every lookup by cell answers the same, in the same order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "world/QelgShip.h"

namespace cell_index_test {

class CellIndexTest : public EventTest {
 protected:
  // Characters on the cell in enumeration order, by walking all of them.
  std::vector<int32_t> WalkAt(int32_t x, int32_t y) const {
    std::vector<int32_t> found;
    for (int32_t i = 0, n = Map.CharacterCount(); i < n; ++i) {
      const TQelgMapCharacter* c = Map.CharacterAt(i);
      if (c != nullptr && c->CellX() == x && c->CellY() == y) found.push_back(i);
    }
    return found;
  }
  std::vector<int32_t> LookUpAt(int32_t x, int32_t y) const {
    std::vector<int32_t> found;
    const int32_t n = Map.CharacterCount();
    for (int32_t i = Map.NextCharacterAt(x, y, -1, n); i >= 0; i = Map.NextCharacterAt(x, y, i, n)) found.push_back(i);
    return found;
  }
  // Every answer by cell over the map and a border around it, as text;
  // the characters on each cell come from the index or from the walk.
  std::string Answers(bool walk) const {
    std::string out;
    for (int32_t y = -4; y < 14; ++y)
      for (int32_t x = -4; x < 14; ++x) {
        out += std::to_string(Map.EventIdAt(x, y)) + ",";
        out += std::to_string(Map.TileEventAt(x, y, 0)) + ",";
        out += std::to_string(Map.TileEventAt(x, y, 3)) + ",";
        out += std::to_string(Map.TileAllows(x, y, kDirAny, 0)) + ":";
        for (int32_t i : walk ? WalkAt(x, y) : LookUpAt(x, y)) out += std::to_string(i) + " ";
        out += ";";
      }
    return out;
  }
};

TEST_F(CellIndexTest, AnswersAsTheWalkThroughEveryCharacterAfterRandomMoves) {
  // Forty events on a 10 x 10 map: sprites and tiles, all three layers,
  // some through, several starting on one cell, one off the map.
  for (int32_t id = 1; id <= 40; ++id) {
    TQelEventItem& event = AddEvent(id, id == 40 ? -2 : Random(10), id <= 6 ? 4 : Random(10));
    TQelEventPageItem& page = AddPage(event, kTriggerNone, static_cast<uint8_t>(Random(3)));
    if (id % 3 == 0) page.CharSet.clear();
    page.CharIndex = Random(6);
    page.MoveType = 1;
    page.MoveFrequency = 3 + Random(6);
    page.MoveSpeed = 4 + Random(3);
    page.NoOverlap = static_cast<uint8_t>(id % 4 == 0);
  }
  CreateEvents();
  TQelgShip boat(TQelgShip::kBoat);
  boat.SetPosition(1, 2, 2);
  Cast.Vehicles[0] = &boat;

  int compared = 0;
  for (int frame = 0; frame < 300; ++frame) {
    Map.IndexCharacters();
    Frame();
    // Teleports and jumps between the frames' steps, some onto busy cells.
    TQelgEventItem& moved = Running(1 + Random(40));
    if (frame % 7 == 0) moved.SetPosition(1, Random(10), 4);
    if (frame % 11 == 0) moved.Through = !moved.Through;
    if (frame % 13 == 0 && moved.Idle()) moved.Jump(Random(10), Random(10));
    if (frame % 29 == 0) Hero.SetPosition(1, Random(10), Random(10));
    const std::string indexed = Answers(false);
    Map.DropCharacterIndex();
    EXPECT_EQ(indexed, Answers(true)) << "frame " << frame;
    ++compared;
  }
  EXPECT_EQ(compared, 300);
}

TEST_F(CellIndexTest, ChangesOfTheEnumerationDropTheIndex) {
  AddPage(AddEvent(1, 2, 2));
  AddPage(AddEvent(2, 2, 2));
  CreateEvents();
  TQelgShip boat(TQelgShip::kBoat);
  boat.SetPosition(2, 3, 3);  // another map: not listed
  Cast.Vehicles[0] = &boat;
  Map.IndexCharacters();
  EXPECT_EQ(Map.NextCharacterAt(2, 2, -1, Map.CharacterCount()), 0);
  // The boat arrives on the hero's map: the enumeration grows by one.
  boat.SetPosition(1, 2, 2);
  EXPECT_EQ(LookUpAt(2, 2), (std::vector<int32_t>{0, 1, 3}));
  // New running events replace the old ones.
  Map.IndexCharacters();
  CreateEvents();
  Running(2).SetPosition(1, 7, 7);
  EXPECT_EQ(LookUpAt(7, 7), (std::vector<int32_t>{1}));
  EXPECT_EQ(Map.EventIdAt(7, 7), 2);
}

}  // namespace cell_index_test
