#include "database/EventCommands.h"

#include <utility>

#include "format/StreamUtils.h"

bool TQelEventScriptList::EndsAt(int32_t index) const {
  const TQelEventScriptLine* line = Line(index);
  if (line == nullptr) return true;
  return line->Code == 0 && (line->Indent == 0 || index == Count() - 1);
}

TQelEventScriptLine& TQelEventScriptList::Add() { return Lines.emplace_back(); }

TQelEventScriptLine& TQelEventScriptList::Add(TQelEventScriptLine line) {
  return Lines.emplace_back(std::move(line));
}

void TQelEventScriptList::Decode(TStreamReader& stream) {
  Lines.clear();
  try {
    while (!stream.AtEnd()) {
      TQelEventScriptLine& line = Lines.emplace_back();
      line.Code = static_cast<int32_t>(ReadBer(stream));
      line.Indent = static_cast<int32_t>(ReadBer(stream));
      line.Text = ReadBerString(stream);
      const uint32_t count = ReadBer(stream);
      // Every argument takes at least one byte: a count beyond the bytes left
      // is a broken buffer, refused before anything is allocated for it.
      if (count > stream.Remaining()) TStreamReader::Fail();
      line.Args.resize(count);
      for (int32_t& arg : line.Args) arg = static_cast<int32_t>(ReadBer(stream));
    }
  } catch (...) {
    Lines.clear();
    throw;
  }
}

void TQelEventScriptList::Decode(std::span<const uint8_t> bytes) {
  TStreamReader stream(bytes);
  Decode(stream);
}

void TQelEventScriptList::Encode(TStreamWriter& stream) const {
  for (const TQelEventScriptLine& line : Lines) {
    WriteBer(stream, static_cast<uint32_t>(line.Code));
    WriteBer(stream, static_cast<uint32_t>(line.Indent));
    WriteBerString(stream, line.Text);
    WriteBer(stream, static_cast<uint32_t>(line.Args.size()));
    for (int32_t arg : line.Args) WriteBer(stream, static_cast<uint32_t>(arg));
  }
}

std::vector<uint8_t> TQelEventScriptList::Encode() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(EncodedSize());
  TStreamWriter stream(bytes);
  Encode(stream);
  return bytes;
}

size_t TQelEventScriptList::EncodedSize() const {
  size_t size = 0;
  for (const TQelEventScriptLine& line : Lines) {
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Code)));
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Indent)));
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Text.size()))) + line.Text.size();
    size += static_cast<size_t>(BerSize(static_cast<uint32_t>(line.Args.size())));
    for (int32_t arg : line.Args) size += static_cast<size_t>(BerSize(static_cast<uint32_t>(arg)));
  }
  return size;
}
