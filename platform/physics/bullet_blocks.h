#pragma once
/// Where Bullet's memory comes from: the C++ allocator, like the rest of the engine, so that
/// allocation counts and memory tools see it; small blocks are recycled.

#include <cstddef>

namespace platform {

/// Sets Bullet's allocator, once, before Bullet allocates anything. Bullet makes a broadphase
/// proxy and a tree node for every body that joins the world and frees both when it leaves:
/// blocks of up to 512 bytes go back to a free list of their size instead of the free store, so
/// bodies joining in play (thrown jewels, characters enabling their agents) reuse them.
void RouteBulletAllocations();
/// Tops the free lists up so that `bodies` bodies can be in Bullet's world at once, each with
/// its broadphase proxy and tree node, without a block from the free store.
void ReserveBulletBlocks(std::size_t bodies);

}  // namespace platform
