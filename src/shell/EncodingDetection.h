// Finds the code page a game's text was written in, and picks the game's
// encoding: the --encoding option first, then the ini file's
// "Encoding" key, then detection over the text of the data files.
//
// Detection tries Shift-JIS (932), Western (1252), Cyrillic (1251),
// Central European (1250), Korean (949), Simplified (936) and Traditional
// Chinese (950). Each candidate reads every text and scores each character
// that is not ASCII: bytes that form no character cost much, characters of
// the scripts the code page is for earn points (frequent ones more), stray
// symbols cost a little. The best score wins; ties go to Shift-JIS, so a game
// whose text is pure ASCII, or that reads equally well either way, stays
// Shift-JIS. The other code pages are chosen by name only.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/TextEncoding.h"

struct TEncodingScore {
  TTextEncoding Encoding;
  long long Score = 0;
  long long Characters = 0;  // characters that are not ASCII
  long long Invalid = 0;     // of those, bytes that form no character
  long long InScript = 0;    // of those, characters of the code page's scripts
};

struct TEncodingChoice {
  TTextEncoding Encoding;
  std::string Source;  // "--encoding", "Kestrel.ini" or "detected"
  std::string Reason;  // one line for people
};

// The scores of every candidate, in the order of preference for ties.
std::vector<TEncodingScore> ScoreEncodings(const std::vector<std::string_view>& texts);

// The detected encoding and why.
TEncodingChoice DetectEncoding(const std::vector<std::string_view>& texts);

// The encoding of the run: option (a name, or empty), else the ini value (a
// name, or empty), else detection over the texts. A name that is not a
// known code page raises EEncodingName.
TEncodingChoice ChooseEncoding(const std::string& option, const std::string& iniValue,
                               const std::vector<std::string_view>& texts);

class EEncodingName : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "unknown encoding 'X' (...)": the message for a name FromName refuses.
std::string UnknownEncodingMessage(const std::string& name);
