#pragma once
/// A UI element the player taps: listeners run when a press and its release both land on it.

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/input/keys.h"

namespace platform {

/// Keys that click a button without the pointer: "back" is Escape (a phone's back button),
/// "pause" is Escape or P.
enum class Shortcut { None, Back, Pause };
inline constexpr const char* kShortcutNames[] = {"none", "back", "pause"};

/// Needs a raycast-target graphic on its object or below it to be hit.
class Button final : public ComponentOf<Button, Component> {
 public:
  /// Interactable, with no listeners.
  Button() = default;
  /// Listeners are not copied: they belong to the running game, not to a template.
  Button(const Button& other) : ComponentOf(other), interactable_(other.interactable_), shortcut_(other.shortcut_) {}

  /// Called on each click, in the order added.
  Event<> onClick;

  /// The button's own switch; default true.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  /// Its own switch on, enabled on an active object, and no enabled canvas group above it
  /// turning interaction off.
  bool IsInteractable() const;
  /// The key that clicks it; default none.
  Shortcut shortcut() const { return shortcut_; }
  void SetShortcut(Shortcut value);
  /// Whether `key` clicks it.
  bool Answers(Key key) const;

  /// Engine hooks: an enabled button makes sure the event system runs; "interactable" and
  /// "shortcut" are read from asset files.
  void OnEnable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool interactable_ = true;
  Shortcut shortcut_ = Shortcut::None;
};

}  // namespace platform
