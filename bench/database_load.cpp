// Load throughput of a large synthetic database held in memory: a thousand
// common events with long scripts, tilesets, switches and variables, and
// thousands of items, skills and monsters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "database/DataBase.h"
#include "database/EventCodes.h"
#include "database/QelItem.h"
#include "database/QelMonster.h"
#include "database/QelSkill.h"

namespace {

// Builds a large database in memory with the library's own writers, then times reading it back; a
// second benchmark times the decoding of a single script. LongScript supplies the command lists
// for both. BuildDatabase fills and saves a TQelDataBase, then uses AppendList to add skills,
// items and monsters behind the saved bytes. Contents depend only on ids and loop counters, so
// runs are repeatable, and both benchmarks report throughput against the encoded size.
TQelEventScriptList LongScript(int32_t seed) {
  TQelEventScriptList script;
  for (int32_t i = 0; i < 360; ++i) {
    TQelEventScriptLine& line = script.Add();
    line.Indent = i % 3;
    if (i % 4 == 0) {
      line.Code = kCmdShowMessage;
      line.Text = "\x82\xa0\x82\xa2\x82\xa4 a message line of the script " + std::to_string(seed + i);
    } else {
      // Codes spread over 10000 to 12999; i = 1 gives 10037.
      line.Code = 10000 + (i * 37) % 3000;
      // The sixth argument is always negative, the others are 0 to 4999. Seed 7 with i = 1 gives
      // 224 for the first and 229 - 100000 = -99771 for the last.
      for (int32_t a = 0; a < 6; ++a) line.Args.push_back((seed * 31 + i * 7 + a) % 5000 - (a == 5 ? 100000 : 0));
    }
  }
  script.Add();
  return script;
}

// Writes a list as a BER id followed by its sized body. The caller names TList, while TElement is
// deduced from the fill function, which gets ids from 1 to count.
template <class TList, class TElement>
void AppendList(TStreamWriter& file, uint32_t id, int32_t count, void (*fill)(TElement&, int32_t)) {
  TList list;
  for (int32_t i = 1; i <= count; ++i) fill(list.GetOrCreate(i), i);
  WriteBer(file, id);
  catalog_detail::WriteSized(file, [&list](TStreamWriter& w) { list.Write(w); });
}

std::vector<uint8_t> BuildDatabase() {
  TQelDataBase db;
  db.CommonEvent.Resize(1000);
  for (TQelCommonEventItem& event : db.CommonEvent) {
    event.Name = "Common event " + std::to_string(event.ID);
    event.Trigger = static_cast<uint8_t>(event.ID % 6);
    event.Script = LongScript(event.ID);
  }
  db.ChipSet.Resize(40);
  for (TQelChipSetItem& tileset : db.ChipSet) {
    tileset.ChipSetFile = "Tiles" + std::to_string(tileset.ID);
    tileset.Terrain.fill(static_cast<uint16_t>(tileset.ID));
    tileset.LowerPassage.fill(9);
  }
  db.Switch.Resize(5000);
  for (TQelSwitchItem& item : db.Switch) item.Name = "Switch " + std::to_string(item.ID);
  db.Variable.Resize(5000);
  for (TQelVariableItem& item : db.Variable) item.Name = "Variable " + std::to_string(item.ID);
  for (int32_t id : TQelVocabulary::TermChunks()) db.Vocabulary.SetTerm(id, "Term " + std::to_string(id));

  TStreamWriter file;
  // The saved database must come first, since the lists below are appended to the end of the same
  // stream.
  file.WriteBytes(db.SaveToBytes());
  struct TFill {
    static void Item(TQelItemItem& item, int32_t i) {
      item.Name = "Item " + std::to_string(i);
      item.Description = "A description of item " + std::to_string(i);
    }
    static void Skill(TQelSkillItem& skill, int32_t i) {
      skill.Name = "Skill " + std::to_string(i);
      skill.Description = "A description of skill " + std::to_string(i);
    }
    static void Monster(TQelMonsterItem& monster, int32_t i) {
      monster.Name = "Monster " + std::to_string(i);
      monster.PictureFile = "Beast" + std::to_string(i % 50);
    }
  };
  AppendList<TQelSkill>(file, 12, 3000, TFill::Skill);
  AppendList<TQelItem>(file, 13, 3000, TFill::Item);
  AppendList<TQelMonster>(file, 14, 2000, TFill::Monster);
  return file.Take();
}

void BM_DatabaseLoad(benchmark::State& state) {
  // Static, because the benchmark function can be called several times while the iteration count
  // is being settled; the build happens once, outside the timed loop.
  static const std::vector<uint8_t> bytes = BuildDatabase();
  // A fresh database for each load, as at start-up; freeing it is not timed.
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<TQelDataBase>();
    state.ResumeTiming();
    db->LoadFromBytes(bytes);
    benchmark::DoNotOptimize(db->CommonEvent.Count());
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Decoding one long command list alone.
void BM_ScriptDecode(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = LongScript(7).Encode();
  // Kept across iterations, so from the second one on Decode works on a list that already holds a
  // script.
  TQelEventScriptList list;
  for (auto _ : state) {
    list.Decode(bytes);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ScriptDecode);

}  // namespace
