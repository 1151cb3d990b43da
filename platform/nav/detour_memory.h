#pragma once
// Inside the navigation layer only: where Detour's memory comes from.

namespace platform {

/// Sends Detour's allocations through the C++ allocator like the rest of the engine, so that
/// allocation counts and memory tools see them too. Once per program; later calls do nothing.
void RouteDetourAllocations();

/// While one is open, the blocks Detour asks for (a new mesh tile and its build's scratch) come
/// from a few blocks kept for reuse, and return there when Detour frees them, even after the
/// scope has closed. A mesh rebuilt no bigger than a kept block allocates nothing. Routes
/// Detour's allocations first if nothing has yet.
class DetourBuildMemory {
 public:
  DetourBuildMemory();
  ~DetourBuildMemory();
  DetourBuildMemory(const DetourBuildMemory&) = delete;
  DetourBuildMemory& operator=(const DetourBuildMemory&) = delete;
};

}  // namespace platform
