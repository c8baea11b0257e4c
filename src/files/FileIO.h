// The header string that opens the map and save files.
#pragma once

#include "format/DataFile.h"

class TStreamReader;

// Reads the BER header string that opens a data file and checks it: a
// different string raises EReadError with kBadHeaderMessage.
void CheckFileHeader(TStreamReader& stream, const char* expected);
