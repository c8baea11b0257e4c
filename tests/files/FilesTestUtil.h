// Helpers of the map and save file tests: a temporary folder and byte
// builders for hand-made files.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "format/StreamUtils.h"
#include "shell/TempFolder.h"

inline void WriteBytesTo(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Replaces the whole file, so a test can reuse one path for case after case.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytesFrom(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds chunked bytes by hand.
class TBytes {
 public:
  TBytes& Raw(std::initializer_list<uint8_t> bytes) {
    Data.insert(Data.end(), bytes);
    return *this;
  }
  TBytes& Raw(const std::vector<uint8_t>& bytes) {
    Data.insert(Data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  TBytes& Ber(uint32_t value) {
    // The writer works on Data itself, so its output lands behind the bytes already there.
    TStreamWriter w(Data);
    WriteBer(w, value);
    return *this;
  }
  TBytes& Text(const std::string& text) {
    TStreamWriter w(Data);
    WriteBerString(w, text);
    return *this;
  }
  // ID, BER length, payload.
  TBytes& Chunk(uint32_t id, const std::vector<uint8_t>& payload) {
    // The length is taken from the payload and so fits it. For a chunk with a false length, write
    // the ID and length with Ber and the short rest with Raw.
    Ber(id).Ber(static_cast<uint32_t>(payload.size()));
    return Raw(payload);
  }
  // An integer chunk.
  TBytes& Int(uint32_t id, int32_t value) {
    TStreamWriter body;
    // The cast carries negative values: -1 becomes 0xFFFFFFFF and takes five BER bytes.
    WriteBer(body, static_cast<uint32_t>(value));
    return Chunk(id, body.Bytes());
  }
  // A chunk of count 16-bit tiles, all the same.
  TBytes& Tiles(uint32_t id, size_t count, uint16_t tile) {
    std::vector<uint8_t> payload;
    for (size_t i = 0; i < count; ++i) {
      // Low byte first: tile 0x1234 becomes 0x34 0x12, and 300 tiles make 600 bytes.
      payload.push_back(static_cast<uint8_t>(tile));
      payload.push_back(static_cast<uint8_t>(tile >> 8));
    }
    return Chunk(id, payload);
  }
  const std::vector<uint8_t>& Bytes() const { return Data; }
  // These conversions let a finished chain stand as an argument. They refer to Data, so the result
  // of a temporary builder must be copied to outlive the expression.
  operator const std::vector<uint8_t>&() const { return Data; }
  operator std::span<const uint8_t>() const { return Data; }

 private:
  std::vector<uint8_t> Data;
};
