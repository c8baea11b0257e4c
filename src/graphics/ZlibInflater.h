// A zlib inflater that is ended whatever leaves the decoder.
#pragma once

#include <zlib.h>

#include "platform/Errors.h"

class TZlibInflater {
 public:
  TZlibInflater() {
    if (inflateInit(&Stream) != Z_OK) throw EKestrelError("Zlib Error");
  }
  ~TZlibInflater() { inflateEnd(&Stream); }
  TZlibInflater(const TZlibInflater&) = delete;
  TZlibInflater& operator=(const TZlibInflater&) = delete;

  // A result that means the data is broken; Z_BUF_ERROR only means that no
  // progress was possible.
  static bool Failed(int result) { return (result < 0 && result != Z_BUF_ERROR) || result == Z_NEED_DICT; }

  z_stream Stream{};
};
