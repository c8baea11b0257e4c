// The long-lived interpreters: the main interpreter and the common events'
// running state, created by the composition root.
#pragma once

class TQelgScripter;
class TQelgCommonEvent;

TQelgScripter& QelgScripter();
void SetQelgScripter(TQelgScripter* scripter);
bool HasQelgScripter();

TQelgCommonEvent& QelgCommonEvents();
void SetQelgCommonEvents(TQelgCommonEvent* events);
bool HasQelgCommonEvents();

// The hero arrived on another map: the frames of the main interpreter and
// of every common event no longer belong to events of the old map, so each
// gets EventId 0 (the transfer command calls this).
void ClearEventIdsAfterMapChange();
