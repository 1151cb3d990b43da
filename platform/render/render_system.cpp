/*
 * Lists the cameras, lights, lines and mesh renderers that components add and remove, and in the
 * render phase has the attached device draw a newly built frame. The lists hold bare pointers, so
 * a component must be removed before it is destroyed.
 */
#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

namespace {

// Keeps the order of the rest, which the choice of main camera and light depends on: the first one
// wins.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  meshRenderers_.reserve(4096);  // every part of a level's characters, several times over
  engine.AddPhaseHook(Phase::Render, [this] { Render(); });
}

void RenderSystem::SetDevice(RenderDevice* device) {
  if (device_ && device_ != device) device_->Detached();
  device_ = device;
}

void RenderSystem::Render() {
  if (!device_) return;
  stats_ = device_->Draw(BuildFrame());
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : cameras_) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void RenderSystem::Add(Camera& camera) { cameras_.push_back(&camera); }
void RenderSystem::Remove(Camera& camera) { Erase(cameras_, &camera); }
void RenderSystem::Add(Light& light) { lights_.push_back(&light); }
void RenderSystem::Remove(Light& light) { Erase(lights_, &light); }
void RenderSystem::Add(LineRenderer& line) { lines_.push_back(&line); }
void RenderSystem::Remove(LineRenderer& line) { Erase(lines_, &line); }

void RenderSystem::Add(MeshRenderer& renderer) {
  // A negative slot means unlisted, so a second Add cannot list a renderer twice.
  if (renderer.slot_ >= 0) return;
  renderer.slot_ = static_cast<int>(meshRenderers_.size());
  meshRenderers_.push_back(&renderer);
}

void RenderSystem::Remove(MeshRenderer& renderer) {
  // A crowd loses hundreds of parts at once; swapping the last one in keeps that linear.
  if (renderer.slot_ < 0) return;
  MeshRenderer* last = meshRenderers_.back();
  meshRenderers_[static_cast<std::size_t>(renderer.slot_)] = last;
  // With five listed, removing slot 1 moves the one from slot 4 there. If `renderer` is itself the
  // last, this rewrites its own slot, so the reset to -1 has to come after.
  last->slot_ = renderer.slot_;
  meshRenderers_.pop_back();
  renderer.slot_ = -1;
}

}  // namespace platform
