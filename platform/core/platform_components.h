#pragma once
/// Registers the engine layer's own component types (colliders, renderers, UI ...) by the
/// names asset files use.

namespace platform {

class ComponentRegistry;

/// Called by every Engine when it is made.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace platform
