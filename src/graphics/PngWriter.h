// Screenshots: the board as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TVesperBoard;

// The PNG bytes of the board; each 5- or 6-bit channel is widened to 8 bits
// by repeating its top bits.
std::vector<uint8_t> EncodePng(const TVesperBoard& board);
// Writes through a temporary file renamed over the target, so a failed
// write never leaves a half file. Raises EFileError on failure.
void WritePng(const std::string& path, const TVesperBoard& board);
