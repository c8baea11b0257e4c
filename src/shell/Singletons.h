// The long-lived objects of the program are singletons created by the
// composition root. Each is reached through an accessor declared here that
// only forward-declares its class, so that no floor has to include the one
// above it. Include the class's own header to use it.
#pragma once

class TVesperDraw;
class TMultiInput;
class TQelgSystem;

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

// The map tree, the current map and the save data: files/FilesAccess.h.
