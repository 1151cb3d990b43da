/*
 * Measures frames and shows them in an ImGui panel over the game. BeginFrame notes the allocation
 * counter before the engine's frame; EndFrame takes the difference, stores the engine's work times
 * in a ring of 120 frames and lays out the panel. Show is the one switch: it turns the engine's
 * profiling on and off with the panel, and starts ImGui the first time.
 */
#include "app/dev_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

#include "app/play_phase.h"
#include "game/flow/game_manager.h"
#include "platform/core/allocation_count.h"
#include "platform/nav/navigation_world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/window.h"

namespace app {

namespace {

using platform::FrameWork;

// Indexed by the numeric value of FrameWork, like the colours below and the rows of history_, so a
// new or moved kind must change both tables in step.
constexpr const char* kWorkNames[platform::kFrameWorkKinds] = {"scripts", "physics", "navigation", "animation", "render"};
constexpr ImU32 kWorkColours[platform::kFrameWorkKinds] = {IM_COL32(90, 170, 255, 255), IM_COL32(255, 150, 60, 255),
                                                           IM_COL32(110, 220, 110, 255), IM_COL32(230, 110, 230, 255),
                                                           IM_COL32(240, 220, 80, 255)};
constexpr float kGraphMillis = 33.3f;  // the graph's top: two frames at 60 per second
// Share of the gap that each new frame closes: an average of 16 ms followed by a 36 ms frame
// becomes 17 ms.
constexpr double kAverageWeight = 0.05;

}  // namespace

DevOverlay::DevOverlay(platform::Engine& engine, platform::Window& window, bool shown, bool toggles)
    : engine_(engine), window_(window), toggles_(toggles) {
  Show(shown);
}

// Takes ImGui down in the reverse order of Show: both backends before the context they belong to.
// The engine and the window's GL context must still exist here.
DevOverlay::~DevOverlay() {
  engine_.profile().SetEnabled(false);
  if (!started_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// Hiding only stops the measuring and drawing. The ImGui context stays up for the next showing,
// and started_ keeps it from being made twice.
void DevOverlay::Show(bool on) {
  shown_ = on;
  engine_.profile().SetEnabled(on);
  if (!on || started_) return;
  // Made on first showing, so a run that never shows it never pays for it.
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing of the overlay is written to disk
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window_.sdlWindow(), window_.glContext());
  ImGui_ImplOpenGL3_Init("#version 300 es");
  started_ = true;
}

bool DevOverlay::Handle(const SDL_Event& event) {
  // A held key sends further key-down events with repeat set; without that test the panel would
  // flicker for as long as F1 is down.
  if (toggles_ && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && event.key.repeat == 0) {
    Show(!shown_);
    return true;
  }
  if (shown_) ImGui_ImplSDL2_ProcessEvent(&event);
  return false;
}

void DevOverlay::BeginFrame() {
  if (!shown_) return;
  allocationsAtBegin_ = platform::AllocationCount();
}

void DevOverlay::EndFrame(double realSeconds, bool drawn) {
  if (!shown_) return;
  // Read before any ImGui call below, so the panel's own allocations are not counted as the
  // game's.
  lastAllocations_ = platform::AllocationCount() - allocationsAtBegin_;
  // The first measured frame becomes the average outright, since blending it with 0 would make the
  // frame rate start far too high.
  averageFrame_ = averageFrame_ > 0 ? averageFrame_ + kAverageWeight * (realSeconds - averageFrame_) : realSeconds;
  for (int k = 0; k < platform::kFrameWorkKinds; ++k) {
    history_[static_cast<std::size_t>(k)][static_cast<std::size_t>(next_)] =
        static_cast<float>(1000.0 * engine_.profile().seconds(static_cast<FrameWork>(k)));
  }
  // From here on next_ is the oldest slot, the one the next frame overwrites.
  next_ = (next_ + 1) % kHistory;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  Draw();
  ImGui::Render();
  // NewFrame and Render stay paired on undrawn frames too; just the GL drawing is left out.
  if (drawn) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DevOverlay::Draw() {
  // Below the HUD's top bar, so the level, the coins and the pause button stay in sight.
  ImGui::SetNextWindowPos(ImVec2(8, 0.12f * ImGui::GetIO().DisplaySize.y), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.7f);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                      ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
  ImGui::Begin("developer overlay", nullptr, kFlags);
  const double fps = averageFrame_ > 0 ? 1.0 / averageFrame_ : 0;
  ImGui::Text("%.1f fps  %.2f ms", fps, 1000.0 * averageFrame_);

  // The graph: one column a frame, its work stacked from the bottom.
  const ImVec2 size(2.0f * kHistory, 80);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  draw.AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(0, 0, 0, 160));
  const float perMilli = size.y / kGraphMillis;
  for (int i = 0; i < kHistory; ++i) {
    // Column 0 is the oldest frame: with next_ at 5 it shows slot 5, and column 119 shows slot 4.
    const auto frame = static_cast<std::size_t>((next_ + i) % kHistory);
    const float x = origin.x + 2.0f * static_cast<float>(i);
    float y = origin.y + size.y;
    for (int k = 0; k < platform::kFrameWorkKinds && y > origin.y; ++k) {
      // Each kind stands on top of the one before. At 80 pixels for 33.3 ms, 4 ms of scripts takes
      // about 9.6 pixels and 8 ms of physics the next 19.2. A longer frame is cut off at the
      // graph's top.
      const float top = std::max(origin.y, y - history_[static_cast<std::size_t>(k)][frame] * perMilli);
      if (top < y) draw.AddRectFilled(ImVec2(x, top), ImVec2(x + 2.0f, y), kWorkColours[k]);
      y = top;
    }
  }
  const float sixtieth = origin.y + size.y - 16.7f * perMilli;
  draw.AddLine(ImVec2(origin.x, sixtieth), ImVec2(origin.x + size.x, sixtieth), IM_COL32(255, 255, 255, 120));
  // The draw list does not move ImGui's layout cursor, so this reserves the graph's space; without
  // it the text below would be printed over the graph.
  ImGui::Dummy(size);
  const auto last = static_cast<std::size_t>((next_ + kHistory - 1) % kHistory);
  for (int k = 0; k < platform::kFrameWorkKinds; ++k) {
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(kWorkColours[k]), "%-10s %6.2f ms", kWorkNames[k],
                       static_cast<double>(history_[static_cast<std::size_t>(k)][last]));
  }

  ImGui::Separator();
  ImGui::Text("objects %zu  agents %zu  colliders %zu", engine_.objects().size(),
              engine_.System<platform::NavigationWorld>().agentCount(), engine_.System<platform::PhysicsWorld>().colliderCount());
  ImGui::Text("allocations last frame %llu", static_cast<unsigned long long>(lastAllocations_));
  using game::GameManager;
  ImGui::Text("status %s  mode %s  (%s)", GameManager::StatusName(GameManager::status()),
              GameManager::ModeName(GameManager::mode()), PlayPhaseName(CurrentPlayPhase()));
  ImGui::End();
}

}  // namespace app
