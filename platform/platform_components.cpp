// The one list of the engine layer's loadable components; each layer adds its own line.

#include "platform/core/platform_components.h"

#include "platform/core/component_registry.h"

namespace platform {

void RegisterPlatformComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace platform
