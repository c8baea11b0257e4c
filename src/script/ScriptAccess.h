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
