// Pictures built into the program (the symbol glyphs, the logo), looked up
// by resource name. The code that carries them registers their bytes once
// at start-up; the bytes must outlive every lookup.
#pragma once

#include <cstdint>
#include <span>
#include <string>

void RegisterVesperResource(const std::string& name, std::span<const uint8_t> data);
// The registered bytes; raises EKestrelError "Resource <name> not found".
std::span<const uint8_t> FindVesperResource(const std::string& name);
