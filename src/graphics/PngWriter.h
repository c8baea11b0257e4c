// Screenshots: the board as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TVesperBoard;

// Appends one PNG chunk (big-endian length, the 4-letter type, the body,
// the CRC of type and body).
void AppendPngChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> body);

// The PNG bytes of the board; each 5- or 6-bit channel is widened to 8 bits
// by repeating its top bits.
std::vector<uint8_t> EncodePng(const TVesperBoard& board);
// Writes through a temporary file renamed over the target, so a failed
// write never leaves a half file. Raises EFileError on failure.
void WritePng(const std::string& path, const TVesperBoard& board);

// The PNG bytes of an 8-bit palette picture: indices holds width x height
// palette indices, rows top-down; paletteRgb holds 3 bytes (red, green,
// blue) per entry, 1 to 256 entries. No transparency chunk is written: the
// player treats index 0 as transparent where a picture's use says so.
std::vector<uint8_t> EncodePalettePng(int width, int height, std::span<const uint8_t> indices,
                                      std::span<const uint8_t> paletteRgb);
// Writes EncodePalettePng's bytes like WritePng. Raises EFileError.
void WritePalettePng(const std::string& path, int width, int height, std::span<const uint8_t> indices,
                     std::span<const uint8_t> paletteRgb);
