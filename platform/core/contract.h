#pragma once
/// ENGINE_ASSERT(condition, message): where game code breaks a promise the engine relies on (a
/// Ref read after its target went, a scene swapped out under a running frame, a task or tween
/// outliving what it works on), development builds (debug and sanitizer builds) stop at once with
/// the message and the place; release builds compile the check away, condition and all, so it
/// must have no effect of its own.

namespace platform {

/// Prints "engine contract broken: MESSAGE (CONDITION at FILE:LINE)" to stderr and aborts.
[[noreturn]] void ContractBroken(const char* condition, const char* message, const char* file, int line);

}  // namespace platform

#ifdef GRIDSWARMER_DEVELOPMENT_BUILD
#define ENGINE_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::platform::ContractBroken(#condition, message, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(condition, message) static_cast<void>(0)
#endif
