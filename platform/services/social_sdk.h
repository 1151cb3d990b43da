#pragma once
/// The social-network service: app activation and app events. The game talks to `Social`;
/// behind it sits an SDK layer — a local one that keeps what it is told in the data folder, or
/// a fake in tests that initialises or fails when the test says.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/json_lines_file.h"

namespace platform {

/// An app event's parameters: text keys to text values.
using AppEventParameters = std::map<std::string, std::string>;

/// What a social-network SDK offers the game.
class SocialSdk {
 public:
  /// Called on the game's thread once initialisation has finished, whether it worked or not.
  using InitComplete = std::function<void()>;
  /// Called when the SDK covers or uncovers the game; the argument is whether the game shows.
  using HideGame = std::function<void(bool gameShown)>;

  virtual ~SocialSdk() = default;
  virtual bool isInitialized() const = 0;
  virtual void Init(InitComplete onInitComplete, HideGame onHideGame) = 0;
  /// Reports that the app was opened.
  virtual void ActivateApp() = 0;
  /// `valueToSum` is a number the service adds up over events of one name.
  virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters) = 0;
};

/// Initialises at once and keeps every call as one JSON line in a file (see JsonLinesFile).
/// Events logged before initialisation are kept like any other.
class LocalSocialSdk final : public SocialSdk {
 public:
  explicit LocalSocialSdk(std::string filePath) : file_(std::move(filePath)) {}

  bool isInitialized() const override { return initialized_; }
  void Init(InitComplete onInitComplete, HideGame onHideGame) override;
  void ActivateApp() override;
  void LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters) override;

  bool Flush() { return file_.Flush(); }
  bool healthy() const { return file_.healthy(); }
  const std::string& filePath() const { return file_.path(); }

 private:
  JsonLinesFile file_;
  bool initialized_ = false;
};

/// Stands in for the SDK in tests: an `Init` waits until `CompleteInit` says how it ended,
/// and every call is remembered.
class FakeSocialSdk final : public SocialSdk {
 public:
  struct AppEvent {
    std::string name;
    std::optional<float> valueToSum;
    AppEventParameters parameters;
    friend bool operator==(const AppEvent&, const AppEvent&) = default;
  };

  /// Starts out initialised (as when another part of the app set the SDK up first).
  void SetInitialized(bool value) { initialized_ = value; }
  bool isInitialized() const override { return initialized_; }
  void Init(InitComplete onInitComplete, HideGame onHideGame) override;
  /// Ends the pending `Init`: initialised or failed, then its completion callback. False when
  /// no `Init` is pending.
  bool CompleteInit(bool succeed);
  /// Covers or uncovers the game through the hide-game callback of the last `Init`.
  void HideGame(bool gameShown);
  void ActivateApp() override { ++activations; }
  void LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters) override {
    events.push_back({std::string(name), valueToSum, parameters});
  }

  int initRequests = 0;
  int activations = 0;
  std::vector<AppEvent> events;

 private:
  bool initialized_ = false;
  InitComplete pending_;
  SocialSdk::HideGame hideGame_;
};

/// The engine's social-network service: one SDK, every call also in the trace.
class SocialSdkService final : public EngineSystem {
 public:
  explicit SocialSdkService(Engine& engine) : engine_(engine) {}
  /// Replaces the SDK (the local one, writing "social.jsonl" in the data folder, is made on
  /// first use otherwise).
  void SetSdk(std::unique_ptr<SocialSdk> sdk) { sdk_ = std::move(sdk); }
  SocialSdk& sdk();
  /// Logs one warning, the first time the local SDK finds it cannot write its file.
  void ReportWriteFailure();

 private:
  Engine& engine_;
  std::unique_ptr<SocialSdk> sdk_;
  bool warned_ = false;
};

/// Game-side calls, on the current engine's service.
struct Social {
  static bool IsInitialized();
  static void Init(SocialSdk::InitComplete onInitComplete, SocialSdk::HideGame onHideGame);
  static void ActivateApp();
  static void LogAppEvent(std::string_view name, std::optional<float> valueToSum, const AppEventParameters& parameters);
};

}  // namespace platform
