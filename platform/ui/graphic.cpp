#include "platform/ui/graphic.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Graphic::Awake() {
  // A root canvas lends its own rectangle (a full-screen backing); anything else needs one.
  if (!gameObject().GetComponent<RectTransform>() && !Canvas::RootOn(gameObject())) {
    gameObject().engine().log().Write(LogLevel::Warning, Describe() + " has no RectTransform and draws nothing");
  }
}

void Graphic::VisitFields(FieldVisitor& v) {
  v.Field("color", color_);
  v.Field("raycastTarget", raycastTarget_);
}

}  // namespace platform
