#pragma once
/// The scene's components of the classes that scene-wide queries ask for, kept in scene order
/// as objects join and leave. A level's start-up asks for tiles, characters, images and
/// colliders over a scene of a few thousand objects; a walk over every object and component
/// for each ask reads memory that no other step of the start-up needs.

#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class SceneObject;

class ComponentIndex {
 public:
  /// The classes a list can be kept for: final ones, matched on their exact type, and Collider,
  /// whose components say so themselves.
  template <class T>
  static constexpr bool kKeepable = std::is_final_v<T> || std::is_same_v<std::remove_cv_t<T>, Collider>;

  /// The components of class `T` on the scene's objects, in the order of `objects` (creation
  /// order), then of each object's components; removed ones may still be listed until the next
  /// `Purge`. Made from `objects` on the first ask, kept up to date from then on.
  template <class T>
  const std::vector<Component*>& Of(const std::vector<SceneObject*>& objects) {
    static_assert(kKeepable<T>);
    return Of(typeid(T), std::is_same_v<std::remove_cv_t<T>, Collider>, objects);
  }

  /// `obj` joined the scene after every object already in it.
  void Join(const SceneObject& obj);
  /// `c` was attached to `obj`, which is in the scene; `newest`: no object joined after it.
  void Attached(Component& c, bool newest);
  /// Drops the components that were removed, or whose objects were.
  void Purge();
  void Clear();

 private:
  struct List {
    const std::type_info* type;
    bool colliders;  // every Collider, whatever its class
    bool stale;      // a component joined out of scene order: made again on the next ask
    std::vector<Component*> components;
    bool Matches(const Component& c, const std::type_info& type) const;
  };
  // Which list, if any, is kept for one exact class. A reload joins thousands of components of
  // a few dozen classes; asking every list about each of them cost more than the joining.
  struct ExactList {
    const std::type_info* type = nullptr;
    int list = -1;
  };
  static constexpr std::size_t kExactSlots = 128;

  const std::vector<Component*>& Of(const std::type_info& type, bool colliders, const std::vector<SceneObject*>& objects);
  static void Fill(List& list, const std::vector<SceneObject*>& objects);
  /// The list kept for components of exactly `type`, or -1; the colliders' list is kept by a
  /// flag, never by class.
  int ExactListOf(const std::type_info& type);
  ExactList& ExactSlotOf(const std::type_info& type);

  std::vector<List> lists_;
  std::array<ExactList, kExactSlots> exact_{};  // a cache, slot by the record's address
  int colliders_ = -1;                          // the list of every Collider, if kept
};

}  // namespace platform
