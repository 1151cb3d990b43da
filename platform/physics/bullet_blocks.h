#pragma once
/// Where Bullet's memory comes from: the C++ allocator, like the rest of the engine, so that
/// allocation counts and memory tools see it; small blocks are recycled.

namespace platform {

/// Sets Bullet's allocator, once, before Bullet allocates anything. Bullet makes a broadphase
/// proxy and a tree node for every body that joins the world and frees both when it leaves:
/// blocks of up to 512 bytes go back to a free list of their size instead of the free store, and
/// the smallest sizes are stocked here, so bodies joining in play (thrown jewels, characters
/// enabling their agents) allocate nothing.
void RouteBulletAllocations();

}  // namespace platform
