// Text of the error and notice boxes for line-oriented output.
#pragma once

#include <string>

// The game breaks lines with "\r"; "\r\n" and a lone "\r" become "\n".
std::string MessageLines(const std::string& text);
