#include "world/WorldAccess.h"

#include <string>

#include "platform/Errors.h"

namespace {

TQelgMap* MapInstance = nullptr;
TQelgPanorama* PanoramaInstance = nullptr;

template <typename T>
T& Require(T* instance, const char* name) {
  if (instance == nullptr) throw EKestrelError(std::string("Internal error: ") + name + " is not created yet.");
  return *instance;
}

}  // namespace

TQelgMap& QelgMap() { return Require(MapInstance, "the map state"); }
void SetQelgMap(TQelgMap* map) { MapInstance = map; }
bool HasQelgMap() { return MapInstance != nullptr; }

TQelgPanorama& QelgPanorama() { return Require(PanoramaInstance, "the panorama"); }
void SetQelgPanorama(TQelgPanorama* panorama) { PanoramaInstance = panorama; }
bool HasQelgPanorama() { return PanoramaInstance != nullptr; }
