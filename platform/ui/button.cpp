#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"

namespace platform {

bool Button::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (group && group->enabled() && !group->interactable()) return false;
  }
  return true;
}

// Clicks need the event system running; making it here keeps scenes free of a manager object.
void Button::OnEnable() { gameObject().engine().System<EventSystem>(); }

void Button::VisitFields(FieldVisitor& v) { v.Field("interactable", interactable_); }

}  // namespace platform
