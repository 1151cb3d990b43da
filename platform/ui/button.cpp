/*
 * Decides whether a button can be clicked and which keys stand in for the pointer. Both OnEnable
 * and SetShortcut register a shortcut button with the engine's EventSystem, so the shortcut and
 * the enabled state may be set in either order.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"

namespace platform {

bool Button::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // The walk starts at the button's own object, so a group there counts too; disabled groups are
  // passed over.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (group && group->enabled() && !group->interactable()) return false;
  }
  return true;
}

bool Button::Answers(Key key) const {
  switch (shortcut_) {
    case Shortcut::None: return false;
    case Shortcut::Back: return key == Key::Escape;
    case Shortcut::Pause: return key == Key::Escape || key == Key::P;
  }
  return false;
}

void Button::SetShortcut(Shortcut value) {
  shortcut_ = value;
  if (shortcut_ != Shortcut::None && isActiveAndEnabled()) gameObject().engine().System<EventSystem>().AddShortcut(*this);
}

// Clicks need the event system running; making it here keeps scenes free of a manager object.
void Button::OnEnable() {
  EventSystem& events = gameObject().engine().System<EventSystem>();
  if (shortcut_ != Shortcut::None) events.AddShortcut(*this);
}

void Button::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable_);
  v.Field("shortcut", shortcut_, kShortcutNames);
}

}  // namespace platform
