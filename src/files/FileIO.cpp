#include "files/FileIO.h"

#include <algorithm>

#include "format/StreamUtils.h"
#include "platform/Errors.h"

void CheckFileHeader(TStreamReader& stream, const char* expected) {
  const std::string_view wanted(expected);
  // A file too short to hold the header has no header either. The length is
  // compared first so that a huge stated length never reads on.
  if (stream.AtEnd() || stream.PeekByte() != wanted.size() || stream.Remaining() < wanted.size() + 1) {
    throw EReadError(kBadHeaderMessage);
  }
  stream.Skip(1);
  const std::span<const uint8_t> bytes = stream.ReadSpan(wanted.size());
  if (!std::equal(bytes.begin(), bytes.end(), wanted.begin(), wanted.end(),
                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })) {
    throw EReadError(kBadHeaderMessage);
  }
}
