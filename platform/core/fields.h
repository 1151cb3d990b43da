#pragma once
/// One declaration of a component's editor-set fields serves both the asset loader (which reads
/// them from JSON) and `Instantiate` (which points copied references at the copies).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class SceneObject;
class Transform;
class Component;

/// An object template loaded from `assets/` (`Resources::Load`). Null when not set.
struct Template {
  SceneObject* root = nullptr;
  /// How many entries a copy of `root` maps (see CopyEntries), counted once at load; 0: unknown.
  /// A level world is a few thousand objects, which a count at each copy would visit twice.
  std::size_t copyEntries = 0;
  explicit operator bool() const { return root != nullptr; }
};

/// What a loadable field accepts beyond its type, declared beside the field and checked when an
/// asset is loaded: numbers (each of a vector's components, each entry of a list) within
/// [min, max]; a reference or template that must be set. Values the asset leaves out keep the
/// component's own default, which is taken to be valid.
struct FieldRule {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool required = false;
};

/// A number from `lo` to `hi`, both included.
constexpr FieldRule InRange(double lo, double hi) { return {lo, hi, false}; }
/// A number of at least `lo`.
constexpr FieldRule AtLeast(double lo) { return {lo, std::numeric_limits<double>::infinity(), false}; }
/// The smallest positive value worth a size or a speed; below it a value is as good as zero.
inline constexpr double kPositive = 1e-6;
/// A reference or template that must not be null once the file is loaded.
inline constexpr FieldRule kRequired{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), true};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Rgba, Enum, Ref, Template, List, Record };

/// Type-erased access to a `Ref<T>` field.
struct RefOps {
  Object* (*get)(const void* ref);                        // current target, or null
  bool (*assignFromObject)(void* ref, SceneObject& obj);  // the object, its transform or its component of T
  bool (*assignExact)(void* ref, Object* target);         // a target of the same class (remapping)
};

struct FieldRef;
class FieldVisitor;

/// Type-erased access to a plain record (a struct with its own `VisitFields`), such as one
/// entry of a list of presets.
struct RecordOps {
  void (*visit)(void* record, FieldVisitor& visitor);
};

/// Type-erased access to a `std::vector<T>` field.
struct ListOps {
  std::size_t (*size)(const void* list);
  void (*resize)(void* list, std::size_t n);
  FieldRef (*element)(void* list, std::size_t i);
};

/// One field of a component as the visitors see it.
struct FieldRef {
  FieldKind kind;
  void* ptr;
  const RefOps* ref = nullptr;
  const ListOps* list = nullptr;
  const RecordOps* record = nullptr;
  std::span<const char* const> enumNames{};  // for Enum: value i is named enumNames[i]
  std::size_t enumSize = 0;                  // for Enum: sizeof the enumeration
  FieldRule rule{};                          // for numbers, references, templates and lists of them
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

/// The object itself, its transform, or its first component for which `matches` holds.
Object* FindOnObject(SceneObject& obj, bool (*matches)(Object*));

/// Whether `target` is of the very class of `known`, which is a `T`: a copy's reference is
/// pointed at the copy of what it pointed at, and a cast through the class hierarchy would
/// cost more than the rest of the remapping. Records compared by address, as `ComponentAs` does.
template <class T>
bool SameClass(const Object* target, const T* known) {
  return target && known && &typeid(*target) == &typeid(*known);
}

template <class T>
const RefOps& RefOpsFor() {
  static const RefOps ops{[](const void* r) -> Object* { return static_cast<const Ref<T>*>(r)->Get(); },
                          [](void* r, SceneObject& obj) -> bool {
                            Object* found = FindOnObject(obj, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
                            if (!found) return false;
                            *static_cast<Ref<T>*>(r) = dynamic_cast<T*>(found);
                            return true;
                          },
                          [](void* r, Object* target) -> bool {
                            auto& ref = *static_cast<Ref<T>*>(r);
                            T* typed = SameClass(target, ref.Get()) ? static_cast<T*>(target) : dynamic_cast<T*>(target);
                            if (!typed) return false;
                            ref = typed;
                            return true;
                          }};
  return ops;
}

template <class T>
FieldRef MakeFieldRef(T& value);

template <class T>
concept VisitableRecord = requires(T& record, FieldVisitor& visitor) {
  record.VisitFields(visitor);
};

template <class T>
const RecordOps& RecordOpsFor() {
  static const RecordOps ops{[](void* r, FieldVisitor& v) { static_cast<T*>(r)->VisitFields(v); }};
  return ops;
}

template <class V>
const ListOps& ListOpsFor() {
  static const ListOps ops{[](const void* l) { return static_cast<const V*>(l)->size(); },
                           [](void* l, std::size_t n) { static_cast<V*>(l)->resize(n); },
                           [](void* l, std::size_t i) { return MakeFieldRef((*static_cast<V*>(l))[i]); }};
  return ops;
}

template <class T>
FieldRef MakeFieldRef(T& value) {
  if constexpr (std::is_same_v<T, bool>)
    return {FieldKind::Bool, &value};
  else if constexpr (std::is_same_v<T, int>)
    return {FieldKind::Int, &value};
  else if constexpr (std::is_same_v<T, float>)
    return {FieldKind::Float, &value};
  else if constexpr (std::is_same_v<T, std::string>)
    return {FieldKind::String, &value};
  else if constexpr (std::is_same_v<T, Vec2>)
    return {FieldKind::Vec2, &value};
  else if constexpr (std::is_same_v<T, Vec3>)
    return {FieldKind::Vec3, &value};
  else if constexpr (std::is_same_v<T, Rgba>)
    return {FieldKind::Rgba, &value};
  else if constexpr (std::is_same_v<T, Template>)
    return {FieldKind::Template, &value};
  else if constexpr (IsRef<T>::value)
    return {FieldKind::Ref, &value, &RefOpsFor<typename IsRef<T>::Target>()};
  else if constexpr (IsVector<T>::value)
    return {FieldKind::List, &value, nullptr, &ListOpsFor<T>()};
  else if constexpr (VisitableRecord<T>)
    return {FieldKind::Record, &value, nullptr, nullptr, &RecordOpsFor<T>()};
  else
    static_assert(sizeof(T) == 0, "unsupported field type");
}
}  // namespace detail

/// Walks a component's declared fields. Implemented by the JSON loader and by the reference
/// remapper of `Instantiate`.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, const FieldRef& field) = 0;

  /// Declares a field: bool, int, float, std::string, Vec2, Vec3, Rgba, Template, Ref<T>, a
  /// record with its own `VisitFields`, or a std::vector of those.
  template <class T>
  void Field(const char* name, T& value) {
    Visit(name, detail::MakeFieldRef(value));
  }
  /// The same, with what the field accepts beyond its type (`InRange`, `AtLeast`, `kRequired`).
  template <class T>
  void Field(const char* name, T& value, FieldRule rule) {
    FieldRef f = detail::MakeFieldRef(value);
    f.rule = rule;
    Visit(name, f);
  }
  /// Declares an enumeration field, stored in JSON by the value's name (`names[i]` is value i).
  template <class E>
  requires std::is_enum_v<E>
  void Field(const char* name, E& value, std::span<const char* const> names) {
    FieldRef f{FieldKind::Enum, &value};
    f.enumNames = names;
    f.enumSize = sizeof(E);
    Visit(name, f);
  }
};

}  // namespace platform
