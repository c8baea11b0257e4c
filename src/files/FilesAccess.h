// Process-wide access to the map tree, the current map and the save-data
// container. The composition root creates them and registers them here;
// this header only forward-declares, so any floor may include it.
#pragma once

class TQelMapTree;
class TQelMap;
class TQelgSaveData;

// Each accessor requires its object to be registered (EKestrelError
// otherwise); the setters take a non-owning pointer or nullptr.
TQelMapTree& QelMapTree();
void SetQelMapTree(TQelMapTree* tree);
bool HasQelMapTree();

TQelMap& QelMap();
void SetQelMap(TQelMap* map);
bool HasQelMap();

TQelgSaveData& QelgSaveData();
void SetQelgSaveData(TQelgSaveData* saveData);
bool HasQelgSaveData();
