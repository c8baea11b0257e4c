// Conversion between the game's byte strings and the UTF-8 strings of the
// host system (file names, window titles, messages).
#pragma once

#include <string>
#include <string_view>

// Shift-JIS (code page 932) to UTF-8. Bytes that do not form a valid
// character become U+FFFD, so the result is always valid UTF-8.
std::string ShiftJisToUtf8(std::string_view sjis);

// UTF-8 to Shift-JIS. Characters without a Shift-JIS form become '?'.
std::string Utf8ToShiftJis(std::string_view utf8);

// True when the text is well-formed UTF-8 (pure ASCII included).
bool IsValidUtf8(std::string_view text);

// Text for a message box or the terminal: pieces that are already UTF-8 are
// kept, the rest is read in the game's encoding; "\r\n" and "\r" become "\n".
std::string DisplayText(std::string_view text);
