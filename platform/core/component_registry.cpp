/*
 * Translates between registered names and component types by scanning the entries in registration
 * order, so the first match wins when a name or type is registered twice.
 */
#include "platform/core/component_registry.h"

namespace platform {

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  for (const Entry& e : entries_) {
    if (e.name == name) return e.make();
  }
  return nullptr;
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
  // The dynamic type must match exactly; a class derived from a registered one gets "".
  const std::type_index type(typeid(component));
  for (const Entry& e : entries_) {
    if (e.type == type) return e.name;
  }
  return {};
}

std::vector<std::string_view> ComponentRegistry::Names() const {
  std::vector<std::string_view> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.name);
  return names;
}

}  // namespace platform
