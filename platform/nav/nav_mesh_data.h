#pragma once
// Inside the navigation layer only: a built navigation mesh tile, ready for Detour, owned until
// the navigation mesh takes it.

namespace platform {

/// A Detour tile's bytes, freed unless handed over.
class NavMeshData {
 public:
  /// No mesh.
  NavMeshData() = default;
  /// Takes a buffer made by Detour's allocator.
  NavMeshData(unsigned char* bytes, int size) : bytes_(bytes), size_(size) {}
  /// Moves the buffer; the source is left empty.
  NavMeshData(NavMeshData&& other) noexcept;
  NavMeshData& operator=(NavMeshData&& other) noexcept;
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;
  /// Frees a buffer not handed over.
  ~NavMeshData();

  /// Holds a mesh.
  explicit operator bool() const { return bytes_ != nullptr; }
  /// Bytes in the buffer.
  int size() const { return size_; }
  /// Hands the buffer over (to the navigation mesh, which frees it).
  unsigned char* Release();

 private:
  unsigned char* bytes_ = nullptr;
  int size_ = 0;
};

}  // namespace platform
