#include "GameCheck.h"

bool TGameCheck::Run(const std::string& gameFolder, std::ostream& out) {
  out << gameFolder << ": check not available yet\n";
  return false;
}
