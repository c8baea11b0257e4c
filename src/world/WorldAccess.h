// Process-wide access to the map state and the panorama. The composition
// root creates them and registers them here; this header only
// forward-declares, so the floors above may include it freely.
#pragma once

class TQelgMap;
class TQelgPanorama;
class TQelgScreen;
class TQelgPicture;

// Each accessor requires its object to be registered (EKestrelError
// otherwise); the setters take a non-owning pointer or nullptr.
TQelgMap& QelgMap();
void SetQelgMap(TQelgMap* map);
bool HasQelgMap();

TQelgPanorama& QelgPanorama();
void SetQelgPanorama(TQelgPanorama* panorama);
bool HasQelgPanorama();

TQelgScreen& QelgScreen();
void SetQelgScreen(TQelgScreen* screen);
bool HasQelgScreen();

TQelgPicture& QelgPicture();
void SetQelgPicture(TQelgPicture* pictures);
bool HasQelgPicture();
