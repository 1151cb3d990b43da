#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

class HitVisitor final : public UiVisitor {
 public:
  HitVisitor(const Vec2& point, std::vector<RaycastResult>& out) : point_(point), out_(out) {}
  void Visit(Graphic& graphic, const Rect& rect, const UiNodeState& state) override {
    if (!graphic.raycastTarget() || !state.blocksRaycasts || state.camera) return;
    const Transform& t = graphic.transform();
    // Tested in the element's own plane, so scaled and rotated elements hit where they show.
    const Vec3 local = t.InverseTransformPoint(Vec3(point_, t.position().z));
    if (!rect.Contains(Vec2(local))) return;
    SceneObject& obj = graphic.gameObject();
    if (!out_.empty() && out_.back().gameObject.Get() == &obj) return;  // an image and a text on one object
    out_.push_back({Ref<SceneObject>(obj), obj.layer(), point_});
  }

 private:
  Vec2 point_;
  std::vector<RaycastResult>& out_;
};

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  // Once per frame, after Update and the frame tasks have seen this frame's pointer, so a
  // click's listeners act on a frame whose game logic has already run.
  engine_.AddPhaseHook(Phase::Interface, [this] {
    ProcessPointer();
    ProcessKeys();
  });
}

EventSystem& EventSystem::current() { return Engine::Current().System<EventSystem>(); }

void EventSystem::RaycastAll(const Vec2& screenPoint, std::vector<RaycastResult>& out) {
  out.clear();
  HitVisitor hits(screenPoint, out);
  engine_.System<UiSystem>().Walk(hits);
  std::reverse(out.begin(), out.end());  // drawn last is on top
}

bool EventSystem::IsPointerOverUI() {
  RaycastAll(engine_.pointer().position, hits_);
  return !hits_.empty();
}

Button* EventSystem::TopmostButton(const Vec2& screenPoint) {
  RaycastAll(screenPoint, hits_);
  if (hits_.empty() || !hits_.front().gameObject) return nullptr;
  Button* button = hits_.front().gameObject->GetComponentInParent<Button>();
  return button && button->IsInteractable() ? button : nullptr;
}

void EventSystem::AddShortcut(Button& button) {
  std::erase_if(shortcuts_, [&](const Ref<Button>& b) { return !b || b.Get() == &button; });
  shortcuts_.emplace_back(&button);
}

void EventSystem::ProcessKeys() {
  const KeyState& keys = engine_.keys();
  for (int k = 0; k < kKeyCount; ++k) {
    const Key key = static_cast<Key>(k);
    if (!keys.Pressed(key)) continue;
    for (auto it = shortcuts_.rbegin(); it != shortcuts_.rend(); ++it) {
      Button* button = it->Get();
      if (button && button->Answers(key) && button->IsInteractable()) {
        button->onClick.Invoke();
        break;
      }
    }
  }
}

void EventSystem::ProcessPointer() {
  const PointerState& pointer = engine_.pointer();
  if (pointer.pressed) pressed_ = TopmostButton(pointer.position);
  if (pointer.released) {
    Button* armed = pressed_.Get();
    pressed_ = nullptr;
    if (armed && TopmostButton(pointer.position) == armed) armed->onClick.Invoke();
  }
}

}  // namespace platform
