// The expansion of message lines before they are typed: variable values,
// narrow spaces and hero names. Both passes step through the text a
// character at a time in the game's encoding, over double-byte characters
// whole, so a trail byte that happens to be "\" or "]" is never
// read as part of a code, and never read past the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The bracketed number of a code whose letter ends just before pos: the
// characters after "[" up to "]" or the end of the text, of which the
// longest prefix that reads as a 32-bit integer counts (0 when none does);
// -1 when text[pos] is not "[". end receives the position after the code.
int32_t ReadCodeNumber(std::string_view text, size_t pos, size_t& end);

// First pass: "\V[n]" (either case) becomes the decimal value of variable
// n, "\_" the narrow-space byte 1; "\\" and everything else are copied.
// variable is called back for each value, so the text rules need no world.
std::string ExpandVariables(std::string_view text, const std::function<int32_t(int32_t)>& variable);

// Second pass: "\N[n]" (either case) becomes the name of hero n; "\\" is
// copied as a pair so the backslash it stands for starts no code. heroName
// is called back for each name.
std::string ExpandNames(std::string_view text, const std::function<std::string(int32_t)>& heroName);

// The name "\N[n]" shows with the registered party and heroes: n = 0 the
// first member (empty text when the party is empty), any other n hero n
// (raising when there is no such hero).
std::string MessageHeroName(int32_t n);
// The variable "\V[n]" shows (0 without a system state).
int32_t MessageVariable(int32_t n);
