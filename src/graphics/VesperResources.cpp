/*
 * Maps resource names to byte spans in a table created on first use, so registration works from
 * static initialisers too; registering a name again replaces its span.
 */
#include "graphics/VesperResources.h"

#include <map>

#include "platform/Errors.h"

namespace {

std::map<std::string, std::span<const uint8_t>>& Registry() {
  static std::map<std::string, std::span<const uint8_t>> registry;
  return registry;
}

}  // namespace

void RegisterVesperResource(const std::string& name, std::span<const uint8_t> data) {
  Registry()[name] = data;
}

std::span<const uint8_t> FindVesperResource(const std::string& name) {
  const auto it = Registry().find(name);
  if (it == Registry().end()) throw EKestrelError("Resource " + name + " not found");
  return it->second;
}
