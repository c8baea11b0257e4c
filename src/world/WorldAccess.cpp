/*
 * Holds one non-owning pointer each for the map, panorama, screen effects and pictures. The
 * getters pass through Require, so registration must come first; the Has functions test for it
 * without throwing. Whoever registers an object must set nullptr before destroying it, as a stale
 * pointer would pass the check.
 */
#include "world/WorldAccess.h"

#include <string>

#include "platform/Errors.h"

namespace {

TQelgMap* MapInstance = nullptr;
TQelgPanorama* PanoramaInstance = nullptr;
TQelgScreen* ScreenInstance = nullptr;
TQelgPicture* PictureInstance = nullptr;

// QelgMap() before SetQelgMap() throws "Internal error: the map state is not created yet."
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

TQelgScreen& QelgScreen() { return Require(ScreenInstance, "the screen effects"); }
void SetQelgScreen(TQelgScreen* screen) { ScreenInstance = screen; }
bool HasQelgScreen() { return ScreenInstance != nullptr; }

TQelgPicture& QelgPicture() { return Require(PictureInstance, "the pictures"); }
void SetQelgPicture(TQelgPicture* pictures) { PictureInstance = pictures; }
bool HasQelgPicture() { return PictureInstance != nullptr; }
