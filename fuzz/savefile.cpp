// Reads arbitrary bytes as a save file, header only and in full, with a few
// registered objects and the rest kept as raw chunks. A failed load must
// leave the registered objects exactly as they were; a successful one must
// save bytes that load back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/MapTree.h"
#include "files/SaveData.h"
#include "graphics/VesperBoard.h"
#include "world/QelgPicture.h"
#include "world/QelgScreen.h"

namespace {

struct TFuzzState : TCatalogBaseItem {
  int32_t Value = 0;
  std::string Text;
  std::vector<int32_t> Cells;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TFuzzState>()
        .Int(1, "Value", &TFuzzState::Value, 0)
        .String(2, "Text", &TFuzzState::Text)
        .Dynamic(3, "Cells", &TFuzzState::Cells)
        .Build();
    return binding;
  }
};

struct TFuzzEntry : TCatalogItem {
  TFuzzState State;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TFuzzEntry>().Sub(1, "State", &TFuzzEntry::State).Build();
    return binding;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  TQelgSaveHeader header;
  try {
    TQelgSaveData::ReadHeaderBytes(input, header);
  } catch (const EReadError&) {
  }

  TQelMapTree tree;
  TQelgSaveData save(tree);
  TFuzzState system;
  TCatalog<TFuzzEntry> heroes;
  save.Register(101, system);
  save.Register(108, heroes);
  TQelgScreen screen;
  TQelgPicture pictures;
  save.Register(102, screen);
  save.Register(103, pictures);
  struct TFixedClock final : TQelgSaveClock {
    double Now() override { return 1.0; }
  } clock;
  save.AttachClock(&clock);
  system.Value = 12345;
  heroes.GetOrCreate(3).State.Text = "live";
  const std::vector<uint8_t> before = save.SaveBytes();
  const std::vector<uint8_t> headerBefore = save.Header().ToBytes();
  try {
    save.LoadBytes(input);
  } catch (const EReadError&) {
    if (save.Header().ToBytes() != headerBefore || save.SaveBytes() != before) std::abort();
    return 0;
  }
  const std::vector<uint8_t> bytes = save.SaveBytes();
  // The loaded effects and pictures run and draw as in a game (pictures
  // without images: no files here).
  TVesperBoard board(320, 240);
  for (int frame = 0; frame < 3; ++frame) {
    screen.Update();
    pictures.UpdateAll();
    screen.DrawWeather(board);
    screen.DrawAnimation(board);
    pictures.DrawAll(board, screen);
  }
  save.LoadBytes(bytes);
  if (save.SaveBytes() != bytes) std::abort();
  return 0;
}
