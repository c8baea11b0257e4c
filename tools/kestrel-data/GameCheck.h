// The check of a whole game folder: every file loads, every name a table or
// a script uses exists.
#pragma once

#include <ostream>
#include <string>

class TGameCheck {
 public:
  // Lists each problem on out, one a line, with its place. True when there
  // were none.
  static bool Run(const std::string& gameFolder, std::ostream& out);
};
