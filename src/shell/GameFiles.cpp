/*
 * Formats numbers into file names; 32 bytes hold even the longest int with prefix and extension.
 */
#include "shell/GameFiles.h"

#include <cstdio>

std::string MapUnitFileName(int32_t mapId) {
  char name[32];
  std::snprintf(name, sizeof name, "Map%.4d.qmu", static_cast<int>(mapId));
  return name;
}

std::string SaveFileName(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "Save%.2d.qsd", slot);
  return name;
}
