/*
 * Holds one plain pointer for each of three shared objects and hands them out as references.
 * Nothing here creates or deletes them, so whoever registers an object must pass nullptr before
 * destroying it.
 */
#include "files/FilesAccess.h"

#include "platform/Errors.h"

namespace {

TQelMapTree* TreeInstance = nullptr;
TQelMap* MapInstance = nullptr;
TQelgSaveData* SaveInstance = nullptr;

template <class T>
T& Registered(T* instance, const char* what) {
  // Failing here with the object's name turns a wrong start-up order into a clear message instead
  // of a null dereference.
  if (instance == nullptr) throw EKestrelError(std::string("Internal error: the ") + what + " is not created yet.");
  return *instance;
}

}  // namespace

TQelMapTree& QelMapTree() { return Registered(TreeInstance, "map tree"); }
void SetQelMapTree(TQelMapTree* tree) { TreeInstance = tree; }
bool HasQelMapTree() { return TreeInstance != nullptr; }

TQelMap& QelMap() { return Registered(MapInstance, "current map"); }
void SetQelMap(TQelMap* map) { MapInstance = map; }
bool HasQelMap() { return MapInstance != nullptr; }

TQelgSaveData& QelgSaveData() { return Registered(SaveInstance, "save data"); }
void SetQelgSaveData(TQelgSaveData* saveData) { SaveInstance = saveData; }
bool HasQelgSaveData() { return SaveInstance != nullptr; }
