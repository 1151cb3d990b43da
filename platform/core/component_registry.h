#pragma once
/// Component types by the names the asset files use.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class ComponentRegistry {
 public:
  /// Makes `T` loadable as {"type": name, ...fields}; T must be default-constructible.
  template <class T>
  void Register(std::string name) {
    entries_.push_back(
        {std::move(name), std::type_index(typeid(T)), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }});
  }
  /// A fresh component of the named type, or null when no such type is registered.
  std::unique_ptr<Component> Create(std::string_view name) const;
  /// The registered name of the component's type ("" when it has none).
  std::string_view NameOf(const Component& component) const;
  /// Every registered name, in the order registered; the views last until the next `Register`.
  std::vector<std::string_view> Names() const;

 private:
  struct Entry {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*make)();
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
