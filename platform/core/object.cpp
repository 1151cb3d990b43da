#include "platform/core/object.h"

#include <memory>
#include <vector>

#include "platform/core/object_memory.h"

namespace platform {

namespace {

class TokenSlabs {
 public:
  static constexpr std::size_t kSlab = 1024;

  void* Allocate() {
    if (!free_) Grow();
    Slot* slot = free_;
    free_ = slot->next;
    return slot;
  }
  void Release(void* p) {
    auto* slot = static_cast<Slot*>(p);
    slot->next = free_;
    free_ = slot;
  }

 private:
  union Slot {
    Slot* next;
    alignas(LifeToken) unsigned char bytes[sizeof(LifeToken)];
  };
  void Grow() {
    slabs_.push_back(std::make_unique<Slot[]>(kSlab));
    Slot* slab = slabs_.back().get();
    // Thread the new slots so they are handed out in address order.
    for (std::size_t i = kSlab; i-- > 0;) {
      slab[i].next = free_;
      free_ = &slab[i];
    }
  }
  std::vector<std::unique_ptr<Slot[]>> slabs_;
  Slot* free_ = nullptr;
};

// Never destroyed: a `Ref` with static storage (a game's singleton) lets go of its token at
// program exit, after function-local statics such as this one would have been torn down.
TokenSlabs& Slabs() {
  static TokenSlabs* slabs = new TokenSlabs;
  return *slabs;
}

}  // namespace

void* LifeToken::operator new(std::size_t) { return Slabs().Allocate(); }
void LifeToken::operator delete(void* token, std::size_t) { Slabs().Release(token); }

void* Object::operator new(std::size_t size) { return TakeObjectMemory(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { GiveObjectMemory(p, size); }

Object::Object() : token_(new LifeToken) {}

Object::~Object() { Retire(token_); }

}  // namespace platform
