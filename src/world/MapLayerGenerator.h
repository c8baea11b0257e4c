// Builds the layers of a map unit that is generated rather than drawn, around
// the hero, when the map is loaded.
#pragma once

class TQelMap;

class TQelgMapLayerGenerator {
 public:
  virtual ~TQelgMapLayerGenerator() = default;
  virtual void GenerateLayers(TQelMap& unit) = 0;
};
