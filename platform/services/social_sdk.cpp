/*
 * Routes start-up and app events from the game to the current engine's SDK and traces them. A
 * file-backed SDK is made on first use unless another was set; it completes Init before returning,
 * while the fake holds the callback until CompleteInit. Either way the completion passes through a
 * wrapper made in Social::Init, which traces the outcome before the caller's own callback runs.
 */
#include "platform/services/social_sdk.h"

namespace platform {

namespace {

nlohmann::ordered_json ParametersJson(const AppEventParameters& parameters) {
  // Starts as an object so that no parameters give {} rather than null.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) out[key] = value;
  return out;
}

}  // namespace

void LocalSocialSdk::Init(InitComplete onInitComplete, HideGame) {
  // Nothing to reach on this platform: ready at once, and the game is never covered.
  initialized_ = true;
  file_.Append(nlohmann::ordered_json{{"event", "initialize"}}.dump());
  if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::ActivateApp() { file_.Append(nlohmann::ordered_json{{"event", "activate_app"}}.dump()); }

void LocalSocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters) {
  nlohmann::ordered_json line{{"event", "app_event"}, {"name", name}};
  // Absent and zero differ: without a value the key is left out, while 0 is written as a number.
  if (valueToSum) line["valueToSum"] = *valueToSum;
  line["parameters"] = ParametersJson(parameters);
  file_.Append(line.dump());
}

void FakeSocialSdk::Init(InitComplete onInitComplete, SocialSdk::HideGame onHideGame) {
  ++initRequests;
  // A second Init before completion replaces the first callback, which then never runs.
  pending_ = std::move(onInitComplete);
  hideGame_ = std::move(onHideGame);
}

bool FakeSocialSdk::CompleteInit(bool succeed) {
  if (!pending_) return false;
  // Set before the callback, which runs on failure too and takes no argument to tell it the
  // outcome.
  initialized_ = succeed;
  // The callback may start another Init; it must find this one finished.
  InitComplete done = std::move(pending_);
  // A moved-from callback is not sure to be empty, and a leftover would let CompleteInit run twice
  // for one Init.
  pending_ = nullptr;
  done();
  return true;
}

void FakeSocialSdk::HideGame(bool gameShown) {
  if (hideGame_) hideGame_(gameShown);
}

SocialSdk& SocialSdkService::sdk() {
  if (!sdk_) {
    const std::string& folder = engine_.persistentDataPath();
    sdk_ = std::make_unique<LocalSocialSdk>(folder.empty() ? std::string() : folder + "/social.jsonl");
  }
  return *sdk_;
}

void SocialSdkService::ReportWriteFailure() {
  auto* local = dynamic_cast<LocalSocialSdk*>(sdk_.get());
  if (warned_ || !local || local->healthy()) return;
  warned_ = true;
  engine_.log().Write(LogLevel::Warning, "social: cannot write " + local->filePath() + "; app events are not kept");
}

bool Social::IsInitialized() { return Engine::Current().System<SocialSdkService>().sdk().isInitialized(); }

void Social::Init(SocialSdk::InitComplete onInitComplete, SocialSdk::HideGame onHideGame) {
  Engine& engine = Engine::Current();
  engine.trace().Emit("analytics", {{"sdk", "social"}, {"kind", "initialize"}});
  // The completion is traced on the engine that asked, whenever the SDK calls back.
  engine.System<SocialSdkService>().sdk().Init(
      [&engine, done = std::move(onInitComplete)] {
        // The engine is held by reference, so it has to outlive a pending completion; its SDK is
        // looked up at this moment, not captured.
        engine.trace().Emit(
            "analytics",
            {{"sdk", "social"}, {"kind", "initialized"}, {"ok", engine.System<SocialSdkService>().sdk().isInitialized()}});
        if (done) done();
      },
      std::move(onHideGame));
}

void Social::ActivateApp() {
  Engine& engine = Engine::Current();
  SocialSdkService& service = engine.System<SocialSdkService>();
  service.sdk().ActivateApp();
  service.ReportWriteFailure();
  engine.trace().Emit("analytics", {{"sdk", "social"}, {"kind", "activate_app"}});
}

void Social::LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters) {
  Engine& engine = Engine::Current();
  SocialSdkService& service = engine.System<SocialSdkService>();
  service.sdk().LogAppEvent(name, valueToSum, parameters);
  service.ReportWriteFailure();
  nlohmann::ordered_json fields{{"sdk", "social"}, {"kind", "app_event"}, {"name", name}};
  if (valueToSum) fields["valueToSum"] = *valueToSum;
  fields["params"] = ParametersJson(parameters);
  engine.trace().Emit("analytics", fields);
}

}  // namespace platform
