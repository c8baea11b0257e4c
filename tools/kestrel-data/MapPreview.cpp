/*
 * Draws a map's two tile layers into a PNG picture, either as stored or as the generator builds
 * them from a seed. Parse checks the shape of the command line and fills the options. Run then
 * points the global game folder and resource lookup at the game, loads its data, regenerates the
 * layers in memory where asked, and draws them. Errors from loading or writing are not caught here
 * and reach the caller.
 */
#include "MapPreview.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "database/DataBase.h"
#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/PngWriter.h"
#include "graphics/VesperBoard.h"
#include "shell/GameConfig.h"
#include "shell/Random.h"
#include "shell/ResourceFinder.h"
#include "world/MapGenerator.h"

namespace {

// The whole text must be a number: "12x" and an empty string fail, and so does "-1" for an
// unsigned type such as the seed.
template <class T>
bool Number(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  return error == std::errc() && at == end && at != text;
}

// "X,Y".
bool Cell(const char* text, std::optional<int32_t>& x, std::optional<int32_t>& y) {
  // Both halves are parsed before either is stored, so "3,x" leaves the options untouched and
  // HeroX is never set without HeroY.
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return false;
  int32_t cx = 0, cy = 0;
  const auto [atX, errorX] = std::from_chars(text, comma, cx);
  if (errorX != std::errc() || atX != comma || !Number(comma + 1, cy)) return false;
  x = cx;
  y = cy;
  return true;
}

// Tiles the renderer draws (others are left blank).
bool Drawable(int32_t tile) { return tile >= 0 && (tile < 5144 || tile >= 10000); }

}  // namespace

bool TMapPreview::Parse(int argc, char** argv, TMapPreviewOptions& options) {
  int positional = 0;
  bool seeded = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that lacks its value fails its own test, falls through to the "--" branch and is
    // refused there.
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      if (!Number(argv[++i], options.Seed)) return false;
      seeded = true;
    } else if (arg == "--rtp" && hasValue) {
      options.RuntimePackage = argv[++i];
    } else if (arg == "--hero" && hasValue) {
      if (!Cell(argv[++i], options.HeroX, options.HeroY)) return false;
    } else if (arg == "--mode" && hasValue) {
      int32_t mode = 0;
      if (!Number(argv[++i], mode)) return false;
      options.Mode = mode;
    } else if (arg == "--stored") {
      options.Stored = true;
    } else if (arg.rfind("--", 0) == 0) {
      return false;
    } else if (positional == 0) {
      options.GameFolder = arg;
      ++positional;
    } else if (positional == 1) {
      if (!Number(argv[i], options.MapId) || options.MapId < 1) return false;
      ++positional;
    } else if (positional == 2) {
      options.Output = arg;
      ++positional;
    } else {
      return false;
    }
  }
  // A separate flag is needed because 0 is both a valid seed and the default.
  return positional == 3 && (seeded || options.Stored);
}

void TMapPreview::Run(const TMapPreviewOptions& options) {
  const std::string folder = IncludeTrailingDelimiter(options.GameFolder);
  SetGameFolder(folder);
  SetRuntimePackageOverride(options.RuntimePackage);
  ClearResourceIndex();
  TQelDataBase database;
  database.LoadFromFolder(folder);
  TQelMapTree tree;
  tree.Load(folder);
  TQelMap map;
  map.LoadMap(options.MapId, folder);
  TQelChipSetGraphic chips;
  chips.SetTileset(&database.ChipSet.Get(map.ChipSetID));
  chips.SetTransparent(true);

  if (map.GeneratorEnabled && !options.Stored) {
    // Changes only the map in memory; the file keeps its own mode.
    if (options.Mode) map.GeneratorMode = *options.Mode;
    std::optional<TQelMapCell> hero;
    if (options.HeroX) hero = TQelMapCell{*options.HeroX, *options.HeroY};
    // Must come before GenerateLayers, which draws from this same generator; that is what ties the
    // picture to the seed.
    Randomize(options.Seed);
    TQelMapGenerator generator(GameRandom(), TQelMapGenerator::SameAsOf(chips));
    generator.GenerateLayers(map, hero, TQelMapGenerator::VehicleStarts(tree.StartPositions(), map.ID));
  }

  const int32_t w = map.LowerLayer.Width();
  const int32_t h = map.LowerLayer.Height();
  // Cells shrink as the map grows: a longer side of 100 allows 40 pixels, cut to 16, while 500
  // gives 8 and a side of 4000 pixels.
  const int32_t size = std::clamp(kMaxSide / std::max(w, h), 1, 16);
  TVesperBoard board(w * size, h * size);
  // The lower layer goes first, so that the upper one is drawn over it.
  for (const TQelMapLayer* layer : {&map.LowerLayer, &map.UpperLayer})
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (Drawable(layer->Tile(x, y))) chips.DrawTile(board, x * size, y * size, size, layer->Tile(x, y), 0);
  WritePng(options.Output, board);
}
