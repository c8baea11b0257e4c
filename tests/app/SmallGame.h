// Small game folders for headless runs of the program: plain 20 x 15 maps,
// a map tree whose start position is cell (2, 2) of map 1, an ini that needs
// no run-time package, and per-user folders kept inside the test folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/MapTree.h"
#include "files/MapUnit.h"
#include "files/SaveData.h"
#include "shell/GameFiles.h"
#include "shell/TempFolder.h"
#include "world/QelgSystem.h"

template <class T>
std::string Bytes(const T& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A 20 x 15 map of tile 0 under an empty upper layer.
inline TQelMap SmallMapUnit() {
  TQelMap unit;
  unit.Reset();
  unit.ChipSetID = 1;
  unit.Width = 20;
  unit.Height = 15;
  unit.LowerLayer.Assign(20, 15, std::vector<uint16_t>(20 * 15, 0));
  unit.UpperLayer.Assign(20, 15, std::vector<uint16_t>(20 * 15, 10000));
  return unit;
}

// Maps 1 .. maps, the first named "Start" and holding the start position.
inline void WriteSmallMapTree(const TTempFolder& root, const std::string& folder, int32_t maps = 1) {
  TQelMapTree tree;
  for (int32_t id = 1; id <= maps; ++id) {
    TQelMapTreeItem& item = tree.GetOrCreate(id);
    item.ItemType = 1;
    item.Name = id == 1 ? "Start" : "Map " + std::to_string(id);
  }
  tree.StartPositions().PartyMapID = 1;
  tree.StartPositions().PartyX = 2;
  tree.StartPositions().PartyY = 2;
  root.Write(folder + "/" + kMapTreeFileName, Bytes(tree.WriteFile()));
}

// The map tree, Map0001.qmu and Kestrel.ini of a one-map game under folder.
inline void WriteSmallGame(const TTempFolder& root, const std::string& folder, const std::string& title) {
  WriteSmallMapTree(root, folder);
  root.Write(folder + "/" + MapUnitFileName(1), Bytes(SmallMapUnit().WriteFile()));
  root.Write(folder + "/" + kGameIniFileName, "[Kestrel]\nGameTitle=" + title + "\nFullPackageFlag=1\n");
}

// The environment that keeps a run's settings and saves below root.
inline std::string UserFolders(const TTempFolder& root) {
  return "XDG_CONFIG_HOME='" + root.Path + "config' XDG_DATA_HOME='" + root.Path + "data' ";
}

// Reads the system state of save slot `slot` of the game in `game` (a path
// ending in '/', whose last folder is `name`); false when there is none.
inline bool ReadSmallGameSave(const std::string& game, const std::string& name, int slot, TQelgSystem& system) {
  TQelMapTree tree;
  TQelgSaveData data(tree);
  data.Register(101, system);
  TSaveLocation location;
  location.GameFolder = game;
  location.GameFolderName = name;
  data.SetLocation(location);
  return data.LoadGame(slot);
}
