// Reads a music or sound file whole into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Raises EFileError when the file cannot be read (or is implausibly large).
std::vector<uint8_t> ReadAudioFile(const std::string& path);
// Reads up to count bytes from the start of the file; fewer when it is short.
std::vector<uint8_t> ReadAudioFileHead(const std::string& path, size_t count);
