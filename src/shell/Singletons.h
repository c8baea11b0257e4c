// The long-lived objects of the program are singletons created by the
// composition root. Each is reached through an accessor declared here that
// only forward-declares its class, so that no floor has to include the one
// above it. Include the class's own header to use it.
#pragma once

class TVesperDraw;
class TMultiInput;
class TQelgSystem;
class TQelMapTree;
class TQelMap;
class TQelgSaveData;

// Each accessor requires its object to be registered (the composition root
// does it at start-up); the setters take a non-owning pointer or nullptr.
TVesperDraw& VesperDraw();
void SetVesperDraw(TVesperDraw* display);
bool HasVesperDraw();

TMultiInput& MultiInput();
void SetMultiInput(TMultiInput* input);
bool HasMultiInput();

TQelgSystem& QelgSystem();
void SetQelgSystem(TQelgSystem* system);
bool HasQelgSystem();

TQelMapTree& QelMapTree();
void SetQelMapTree(TQelMapTree* tree);
bool HasQelMapTree();

// The current map, reloaded on every transfer.
TQelMap& QelMap();
void SetQelMap(TQelMap* map);
bool HasQelMap();

TQelgSaveData& QelgSaveData();
void SetQelgSaveData(TQelgSaveData* saveData);
bool HasQelgSaveData();
