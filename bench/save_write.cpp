// Writing a save game of a typical size: 5000 switches and variables, the
// system music and sound slots, 50 pictures, 8 heroes, a map with 200
// events each holding an interpreter with a 2 KB command list, and common
// event interpreters. Target: a save well under 2 ms.
//
// BM_SaveBytes builds the file in memory; BM_SaveGame also writes it to a
// slot in a temporary folder (temporary file, flush to disk, rename), so its
// figure depends on the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "database/QelSound.h"
#include "files/MapTree.h"
#include "files/SaveData.h"

namespace {

struct TBenchSystem : TCatalogBaseItem {
  int32_t FrameCount = 0;
  std::vector<uint8_t> Switches;
  std::vector<int32_t> Variables;
  TQelMusic TitleMusic, BattleMusic, CurrentMusic, MemorisedMusic;
  TQelSound CursorSound, DecisionSound, CancelSound, BuzzerSound;
  const TBinding& Binding() const override {
    using S = TBenchSystem;
    // Built on the first call and then shared by all objects of the type. That works because the
    // binding holds member pointers, not addresses inside one object; the types below follow the
    // same pattern.
    static const TBinding binding = TBindingOf<S>()
        .Int(11, "FrameCount", &S::FrameCount)
        .Dynamic(32, "Switches", &S::Switches)
        .Dynamic(34, "Variables", &S::Variables)
        .Sub(71, "TitleMusic", &S::TitleMusic)
        .Sub(72, "BattleMusic", &S::BattleMusic)
        .Sub(75, "CurrentMusic", &S::CurrentMusic)
        .Sub(78, "MemorisedMusic", &S::MemorisedMusic)
        .Sub(91, "CursorSound", &S::CursorSound)
        .Sub(92, "DecisionSound", &S::DecisionSound)
        .Sub(93, "CancelSound", &S::CancelSound)
        .Sub(94, "BuzzerSound", &S::BuzzerSound)
        .Build();
    return binding;
  }
};

struct TBenchPicture : TCatalogItem {
  double X = 160, Y = 120, Zoom = 100;
  int32_t Effect = 0;
  const TBinding& Binding() const override {
    using P = TBenchPicture;
    static const TBinding binding = TBindingOf<P>()
        .String(1, "Name", &P::Name)
        .Real(2, "X", &P::X)
        .Real(3, "Y", &P::Y)
        .Real(7, "Zoom", &P::Zoom, 100)
        .Int(15, "Effect", &P::Effect)
        .Build();
    return binding;
  }
};

// A hero with both kinds of array: Skills varies in length and goes through Dynamic, while
// Equipment has exactly five entries, zeroed at the start, and goes through Fixed.
struct TBenchHero : TCatalogItem {
  std::string Title;
  int32_t Level = 1, Hp = 0, Exp = 0;
  std::vector<uint16_t> Skills;
  std::array<uint16_t, 5> Equipment{};
  const TBinding& Binding() const override {
    using H = TBenchHero;
    static const TBinding binding = TBindingOf<H>()
        .String(1, "Name", &H::Name, false)
        .String(2, "Title", &H::Title, false)
        .Int(31, "Level", &H::Level)
        .Int(32, "Exp", &H::Exp)
        .Int(71, "Hp", &H::Hp)
        .Dynamic(52, "Skills", &H::Skills)
        .Fixed(61, "Equipment", &H::Equipment)
        .Build();
    return binding;
  }
};

// One level of an interpreter's call stack. The command list is held as plain bytes, so its
// content does not matter to the benchmark, only its length.
struct TBenchFrame : TCatalogItem {
  std::vector<uint8_t> ScriptData;
  int32_t CommandIndex = 0;
  const TBinding& Binding() const override {
    using F = TBenchFrame;
    static const TBinding binding = TBindingOf<F>()
        .Dynamic(2, "ScriptData", &F::ScriptData)
        .Int(11, "CommandIndex", &F::CommandIndex)
        .Build();
    return binding;
  }
};

// Nested inside map events and common events and also saved on its own as Main, so a change to its
// binding alters the saved size in all three places.
struct TBenchInterpreter : TCatalogBaseItem {
  TCatalog<TBenchFrame> Stack;
  bool WaitMessage = false;
  const TBinding& Binding() const override {
    using I = TBenchInterpreter;
    static const TBinding binding =
        TBindingOf<I>().List(1, "Stack", &I::Stack).Bool(4, "WaitMessage", &I::WaitMessage).Build();
    return binding;
  }
};

struct TBenchEvent : TCatalogItem {
  int32_t MapId = 1, X = 0, Y = 0;
  std::string SpriteName;
  TBenchInterpreter Interpreter;
  const TBinding& Binding() const override {
    using E = TBenchEvent;
    static const TBinding binding = TBindingOf<E>()
        .Int(11, "MapId", &E::MapId, -1)
        .Int(12, "X", &E::X, -1)
        .Int(13, "Y", &E::Y, -1)
        .String(73, "SpriteName", &E::SpriteName)
        .Sub(108, "Interpreter", &E::Interpreter)
        .Build();
    return binding;
  }
};

// Holds the 200 events and with them most of the saved bytes; the two substitution tables add a
// fixed 144 entries each.
struct TBenchMap : TCatalogBaseItem {
  int32_t ScrollX = 0;
  TCatalog<TBenchEvent> Events;
  std::array<uint8_t, 144> LowerSubstitution{};
  std::array<uint8_t, 144> UpperSubstitution{};
  const TBinding& Binding() const override {
    using M = TBenchMap;
    static const TBinding binding = TBindingOf<M>()
        .Int(1, "ScrollX", &M::ScrollX)
        .List(11, "Events", &M::Events)
        .Fixed(21, "LowerSubstitution", &M::LowerSubstitution)
        .Fixed(22, "UpperSubstitution", &M::UpperSubstitution)
        .Build();
    return binding;
  }
};

struct TBenchCommonEvent : TCatalogItem {
  TBenchInterpreter Interpreter;
  const TBinding& Binding() const override {
    static const TBinding binding =
        TBindingOf<TBenchCommonEvent>().Sub(1, "Interpreter", &TBenchCommonEvent::Interpreter).Build();
    return binding;
  }
};

// A fixed time of saving and a header of four members.
struct TBenchSaveServices final : TQelgSaveClock, TQelgSaveWorld {
  // Keeps a reference, not a copy, so the catalog may still be empty here; it is read only when a
  // header is filled.
  explicit TBenchSaveServices(const TCatalog<TBenchHero>& heroes) : Heroes(heroes) {}
  // A constant time keeps the header the same from one save to the next, so that runs can be
  // compared.
  double Now() override { return 46000.5; }
  void FillHeader(TQelgSaveHeader& header) override {
    // Dereferenced without a check, so at least one hero must exist before a save. With the world
    // below this is Hero1, level 41 with 999 Hp.
    const TBenchHero& leader = *Heroes.ItemAt(0);
    header.LeaderName = leader.Name;
    header.LeaderLevel = leader.Level;
    header.LeaderHp = leader.Hp;
    for (int member = 0; member < 4; ++member) header.SetMemberFace(member, "Actor1", member);
  }
  void StartNewGame(const TQelMapStartPosition&) override {}
  const TCatalog<TBenchHero>& Heroes;
};

// A world of typical size registered with a save-data container.
struct TBenchWorld {
  TQelMapTree Tree;
  // Needs Tree declared above it, since members are initialised in order of declaration. The same
  // holds for Services, which is bound to Heroes.
  TQelgSaveData Save{Tree};
  TBenchSystem System;
  TCatalog<TBenchPicture> Pictures;
  TCatalog<TBenchHero> Heroes;
  TBenchMap Map;
  TBenchInterpreter Main;
  TCatalog<TBenchCommonEvent> CommonEvents;
  TBenchSaveServices Services{Heroes};
  std::string Folder;

  TBenchWorld() {
    System.FrameCount = 123456;
    System.Switches.assign(5000, 0);
    System.Variables.assign(5000, 0);
    // Sets indexes 0, 3, 6 up to 4998, which is 1667 of the 5000 entries; the rest stay 0. The
    // largest variable is 4998 * 977 = 4883046, well inside 32 bits.
    for (size_t i = 0; i < 5000; i += 3) {
      System.Switches[i] = 1;
      System.Variables[i] = static_cast<int32_t>(i * 977);
    }
    System.CurrentMusic.FileName = "Field2";
    System.CursorSound.FileName = "Cursor1";
    for (int32_t id = 1; id <= 50; ++id) {
      TBenchPicture& picture = Pictures.GetOrCreate(id);
      // Only the first ten pictures get a name; the other 40 exist with an empty one, so the list
      // mixes used and unused slots.
      if (id <= 10) picture.Name = "Picture" + std::to_string(id);
      picture.X = id * 3.5;
    }
    for (int32_t id = 1; id <= 8; ++id) {
      TBenchHero& hero = Heroes.GetOrCreate(id);
      hero.Name = "Hero" + std::to_string(id);
      hero.Title = "Knight";
      hero.Level = 40 + id;
      hero.Exp = 100000 * id;
      hero.Hp = 999;
      hero.Skills.assign(60, static_cast<uint16_t>(id));
    }
    // Copied into each event below: 200 * 2048 = 409600 bytes. Main adds 2048 and the common
    // events 100 * 512 = 51200, so command lists come to 462848 bytes and dominate the file.
    const std::vector<uint8_t> script(2048, 0x41);
    for (int32_t id = 1; id <= 200; ++id) {
      TBenchEvent& event = Map.Events.GetOrCreate(id);
      // Spreads the events over rows of 40 cells: id 39 lands on (39, 0), id 40 on (0, 1) and id
      // 200 on (0, 5).
      event.X = id % 40;
      event.Y = id / 40;
      event.SpriteName = "People1";
      TBenchFrame& frame = event.Interpreter.Stack.GetOrCreate(1);
      frame.ScriptData = script;
      frame.CommandIndex = id;
    }
    Main.Stack.GetOrCreate(1).ScriptData = script;
    for (int32_t id = 1; id <= 100; ++id) CommonEvents.GetOrCreate(id).Interpreter.Stack.GetOrCreate(1).ScriptData =
        std::vector<uint8_t>(512, 0x42);

    Save.Register(101, System);
    Save.Register(103, Pictures);
    Save.Register(108, Heroes);
    Save.Register(111, Map);
    Save.Register(113, Main);
    Save.Register(114, CommonEvents);
    // One object plays both roles, as the clock and as the world that fills the header.
    Save.AttachClock(&Services);
    Save.AttachWorld(&Services);
    // mkdtemp replaces the six X characters in place, so the string must be writable, and
    // afterwards it holds the real folder name. The slash is added because the folder is handed on
    // as a path prefix.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel_bench_XXXXXX").string();
    Folder = mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string("/tmp/");
    Save.SetLocation({Folder, "Bench", false, Folder});
  }
  ~TBenchWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  }
};

void BM_SaveBytes(benchmark::State& state) {
  TBenchWorld world;
  size_t size = 0;
  // Declared outside the loop so that the buffer can keep its capacity, which leaves later
  // iterations free of the cost of growing it from nothing.
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    world.Save.SaveBytesInto(bytes);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(size);
  // Takes the size of the last save for all of them, which fits because the world is not changed
  // between iterations.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_SaveBytes)->Unit(benchmark::kMicrosecond);

// Building the world stays outside the timed loop. Each iteration saves to slot 1 again, so after
// the first one the slot already exists.
void BM_SaveGame(benchmark::State& state) {
  TBenchWorld world;
  for (auto _ : state) world.Save.SaveGame(1);
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

void BM_LoadBytes(benchmark::State& state) {
  TBenchWorld world;
  // Made once, untimed. Each iteration then loads the same bytes over a world that is already
  // filled, so the figure is for replacing data, not for filling empty objects.
  const std::vector<uint8_t> bytes = world.Save.SaveBytes();
  for (auto _ : state) world.Save.LoadBytes(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
