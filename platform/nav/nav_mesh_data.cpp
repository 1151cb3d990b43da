/*
 * Moves a Detour tile's buffer between owners by nulling the source, so one owner frees it; dtFree
 * ignores null.
 */
#include "platform/nav/nav_mesh_data.h"

#include <utility>

#include <DetourAlloc.h>

namespace platform {

NavMeshData::NavMeshData(NavMeshData&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

NavMeshData& NavMeshData::operator=(NavMeshData&& other) noexcept {
  // Self-assignment would otherwise free the buffer and keep its dangling pointer.
  if (this != &other) {
    dtFree(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

NavMeshData::~NavMeshData() { dtFree(bytes_); }

unsigned char* NavMeshData::Release() {
  size_ = 0;
  return std::exchange(bytes_, nullptr);
}

}  // namespace platform
