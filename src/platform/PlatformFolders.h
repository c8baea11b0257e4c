// The per-user and per-process folders of the running player.
#pragma once

#include "platform/Platform.h"

// Reads the XDG variables, HOME, TMPDIR and /proc/self/exe. Every folder
// string ends in '/'; ExePath is empty when the executable cannot be found.
TPlatformFolders LocatePlatformFolders();
