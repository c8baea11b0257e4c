// Parse throughput of a database-like record stream: a list of records with
// names, integers, bytes, a real, fixed and dynamic buffers and nested lists.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <string>
#include <vector>

#include "format/Catalog.h"

namespace {

struct TBenchFrameItem : TCatalogItem {
  int32_t Cell = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Flip = 0;
  const TBinding& Binding() const override {
    static const TBinding binding = TBindingOf<TBenchFrameItem>()
        .Int(1, "Cell", &TBenchFrameItem::Cell)
        .Int(2, "X", &TBenchFrameItem::X)
        .Int(3, "Y", &TBenchFrameItem::Y)
        .Byte(4, "Flip", &TBenchFrameItem::Flip)
        .Build();
    return binding;
  }
};

struct TBenchHeroItem : TCatalogItem {
  std::string Title, CharSet;
  int32_t A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0, K = 0, L = 0;
  uint8_t P = 0, Q = 0, R = 0;
  bool S = false;
  double Scale = 1.0;
  std::array<int16_t, 50> Hp{}, Sp{};
  std::vector<uint8_t> Attributes;
  std::vector<uint16_t> Skills;
  std::vector<uint8_t> Script;
  TCatalog<TBenchFrameItem> Frames;

  const TBinding& Binding() const override {
    using T = TBenchHeroItem;
    static const TBinding binding = TBindingOf<T>()
        .String(1, "Name", &T::Name).String(2, "Title", &T::Title).String(3, "CharSet", &T::CharSet)
        .Int(10, "A", &T::A).Int(11, "B", &T::B).Int(12, "C", &T::C).Int(13, "D", &T::D)
        .Int(14, "E", &T::E).Int(15, "F", &T::F).Int(16, "G", &T::G).Int(17, "H", &T::H)
        .Int(18, "I", &T::I).Int(19, "J", &T::J).Int(20, "K", &T::K).Int(21, "L", &T::L)
        .Byte(30, "P", &T::P).Byte(31, "Q", &T::Q).Byte(32, "R", &T::R).Bool(33, "S", &T::S)
        .Real(34, "Scale", &T::Scale, 1.0)
        .Fixed(40, "Hp", &T::Hp).Fixed(41, "Sp", &T::Sp)
        .Dynamic(50, "Attributes", &T::Attributes).Dynamic(51, "Skills", &T::Skills)
        .Dynamic(52, "Script", &T::Script)
        .List(60, "Frames", &T::Frames)
        .Build();
    return binding;
  }
};

std::vector<uint8_t> MakeStream(int heroes, bool withScripts) {
  TCatalog<TBenchHeroItem> list;
  for (int id = 1; id <= heroes; ++id) {
    TBenchHeroItem& h = list.GetOrCreate(id);
    h.Name = "Hero " + std::to_string(id);
    h.Title = "Knight of the realm";
    h.CharSet = "Actor1";
    h.A = id; h.B = id * 3; h.C = 99999; h.D = -1; h.E = 5; h.F = 300; h.G = 7; h.H = 1 << 20;
    h.P = 1; h.Q = 2; h.S = true; h.Scale = 1.25;
    for (size_t i = 0; i < h.Hp.size(); ++i) {
      h.Hp[i] = static_cast<int16_t>(100 + i * 10);
      h.Sp[i] = static_cast<int16_t>(i * 3);
    }
    h.Attributes.assign(40, 3);
    h.Skills.assign(30, 7);
    if (withScripts) h.Script.assign(400, 0x2A);
    for (int f = 1; f <= 6; ++f) {
      TBenchFrameItem& fr = h.Frames.GetOrCreate(f);
      fr.Cell = f; fr.X = f * 16; fr.Y = -f;
    }
  }
  TStreamWriter out;
  list.Write(out);
  return out.Take();
}

// Arg 0: records only; arg 1: each record also carries a 400-byte command
// buffer, as the event pages and common events of a real database do.
void BM_ParseDatabaseLikeList(benchmark::State& state) {
  const std::vector<uint8_t> bytes = MakeStream(12000, state.range(0) != 0);
  for (auto _ : state) {
    TCatalog<TBenchHeroItem> list;
    TStreamReader in(bytes);
    list.Read(in);
    benchmark::DoNotOptimize(list.Count());
    // Freeing the list is not part of parsing, nor is the allocator's
    // deferred tidying of the freed blocks, which would otherwise land in
    // the next parse: a real load starts from a fresh heap.
    state.PauseTiming();
    list.Clear();
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseDatabaseLikeList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteDatabaseLikeList(benchmark::State& state) {
  const std::vector<uint8_t> bytes = MakeStream(12000, true);
  TCatalog<TBenchHeroItem> list;
  TStreamReader in(bytes);
  list.Read(in);
  for (auto _ : state) {
    TStreamWriter out;
    list.Write(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteDatabaseLikeList)->Unit(benchmark::kMillisecond);

}  // namespace
