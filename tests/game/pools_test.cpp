// Object pools: first in, first out; what a returned copy looks like; effects that come back.

#include <gtest/gtest.h>

#include "game/flow/default_object_pool.h"
#include "game/flow/particle_object_pool.h"
#include "platform/ui/canvas_group.h"

using namespace platform;
using game::DefaultObjectPool;
using game::ParticleObjectPool;
using game::PooledParticle;

namespace {

// Drives two pools through whole rounds of filling, handing out and taking back, each on an engine
// of its own. The widget pool is a queue: InitPool adds copies, Take removes from the front,
// Return resets a copy and puts it at the back. The effect pool is filled by Refill and emptied by
// Spawn, and its effects come back through Put or by themselves once they have played out, which
// needs engine ticks.
constexpr double kFrame = 1.0 / 60.0;

struct PoolTest : ::testing::Test {
  // The engine must stay the first member: the references below are initialised from it in the
  // order of declaration.
  Engine engine;
  SceneObject& widget = engine.CreateObject("widget");
  DefaultObjectPool& pool = engine.CreateObject("pool").AddComponent<DefaultObjectPool>();
  PoolTest() {
    widget.AddComponent<CanvasGroup>();
    // The model itself is inactive, so copies wait out of play and it is Take that has to switch
    // them on.
    widget.SetActive(false);
    pool.objectToPool = Template{&widget};
  }
};

TEST_F(PoolTest, EmptyPoolGivesNothing) {
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_TRUE(pool.queue.empty());
}

TEST_F(PoolTest, CopiesComeOutInTheOrderTheyWentIn) {
  SceneObject& a = engine.CreateObject("a");
  SceneObject& b = engine.CreateObject("b");
  pool.Return(a);
  pool.Return(b);
  EXPECT_EQ(pool.Take(), &a);
  EXPECT_EQ(pool.Take(), &b);
  EXPECT_EQ(pool.Take(), nullptr);
}

TEST_F(PoolTest, InitPoolAddsInactiveCopiesUnderThePool) {
  pool.poolCapacity = 3;
  pool.InitPool();
  // A second InitPool adds another full load, 3 + 3 = 6, unlike the effect pool's Refill, which
  // only fills up to its capacity.
  pool.InitPool();
  ASSERT_EQ(pool.queue.size(), 6u);
  for (std::size_t i = 0; i < pool.queue.size(); ++i) {
    const auto& copy = pool.queue[i];
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), &pool.transform());
  }
  SceneObject* taken = pool.Take();
  EXPECT_TRUE(taken->activeInHierarchy());
  EXPECT_EQ(pool.queue.size(), 5u);
}

// Ahead of a reload, the pool copies what its next fill would make: one for each copy the level
// used (a returned one included), less those already waiting.
TEST_F(PoolTest, TheNextFillIsPreparedForTheCopiesTheLevelUsed) {
  pool.poolCapacity = 4;
  pool.InitPool();
  SceneObject& used = *pool.Take();
  pool.Take();
  pool.Return(used);
  pool.PrepareNextFill();
  // Two of the four copies were taken and one came back, but the count is of copies used, not of
  // copies still out, so two are prepared. The second call finds those two waiting and adds none.
  EXPECT_EQ(engine.WaitingCopies(pool.objectToPool), 2u);
  pool.PrepareNextFill();
  EXPECT_EQ(engine.WaitingCopies(pool.objectToPool), 2u) << "what waits already is not made again";
  DefaultObjectPool& next = engine.CreateObject("next pool").AddComponent<DefaultObjectPool>();
  next.objectToPool = pool.objectToPool;
  next.poolCapacity = 2;
  // A different pool with the same template draws on the prepared copies: its two places use up
  // both, leaving none waiting.
  next.InitPool();
  EXPECT_EQ(engine.WaitingCopies(pool.objectToPool), 0u);
  EXPECT_EQ(next.queue.size(), 2u);
}

TEST_F(PoolTest, ReturnedCopyIsResetWhateverItWasWhenHandedOut) {
  pool.poolCapacity = 1;
  pool.InitPool();
  SceneObject& go = *pool.Take();
  SceneObject& elsewhere = engine.CreateObject("elsewhere");
  go.transform().SetParent(&elsewhere.transform());
  // A scale with a zero in it cannot be multiplied back to one, so Return has to set the scale
  // outright.
  go.transform().SetLocalScale({3, 0, 2});
  go.GetComponent<CanvasGroup>()->SetAlpha(0.2f);
  pool.Return(go);
  EXPECT_FALSE(go.activeSelf());
  EXPECT_EQ(go.transform().parent(), &pool.transform());
  EXPECT_EQ(go.transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(go.GetComponent<CanvasGroup>()->alpha(), 1.0f);
}

struct EffectPoolTest : ::testing::Test {
  Engine engine;
  SceneObject& prefab = engine.CreateObject("fx");
  ParticleObjectPool& pool = engine.CreateObject("fxPool").AddComponent<ParticleObjectPool>();
  EffectPoolTest() {
    prefab.SetActive(false);
    prefab.transform().SetLocalScale({2, 2, 2});
    // One burst of 5 particles at time 0, each living 0.2 s, with no steady emission: the effect
    // is over after about 12 frames of 1/60 s. Play on awake is off, so that activation alone does
    // not start it.
    ParticleSystem& ps = prefab.AddComponent<ParticleSystem>();
    ps.SetPlayOnAwake(false);
    ps.SetLooping(false);
    ps.SetDuration(0.1f);
    ps.SetStartLifetime(0.2f);
    ps.ClearBursts();
    ps.AddBurst(0, 5);
    ps.SetEmissionRate(0);
    prefab.AddComponent<PooledParticle>();
    pool.cubePrefab = Template{&prefab};
    pool.capacity = 10;
  }
};

TEST_F(EffectPoolTest, RefillTopsUpToCapacity) {
  pool.capacity = 3;
  pool.Refill();
  pool.capacity = 10;
  // Three effects wait already, so raising the capacity to 10 adds seven; the third call finds the
  // pool full and adds none.
  pool.Refill();
  EXPECT_EQ(pool.pool.size(), 10u);
  pool.Refill();
  EXPECT_EQ(pool.pool.size(), 10u);
}

TEST_F(EffectPoolTest, SpawnScalesOnlyWhenAskedAndKeepsColoursForLaterSpawns) {
  pool.capacity = 1;
  pool.Refill();
  // The pointer is taken before Spawn, because Spawn removes the effect from the pool.
  PooledParticle* effect = pool.pool.front().Get();
  pool.Spawn({1, 2, 3}, Rgba8{255, 92, 0, 255}, Rgba8{253, 199, 0, 255}, true, 0.4f);
  EXPECT_EQ(effect->transform().position(), Vec3(1, 2, 3));
  // The factor applies to the prefab's own scale: 2 * 0.4 = 0.8.
  EXPECT_NEAR(effect->transform().localScale().x, 0.8f, 1e-6f);
  const ParticleSystem& ps = *effect->gameObject().GetComponent<ParticleSystem>();
  EXPECT_EQ(ps.startColorMode(), ParticleColorMode::RandomBetweenTwoColors);
  EXPECT_NEAR(ps.startColor().g, 92 / 255.0f, 1e-6f);
  pool.Put(*effect);
  // With the flag false the 0.4 is ignored and the effect has the prefab's scale of 2 again, not
  // the 0.8 of the earlier spawn. This overload passes no colours, so the two set before stay.
  pool.Spawn({0, 0, 0}, false, 0.4f);
  EXPECT_EQ(effect->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(ps.startColorMode(), ParticleColorMode::RandomBetweenTwoColors);
  EXPECT_NEAR(ps.startColorMax().g, 199 / 255.0f, 1e-6f);
}

TEST_F(EffectPoolTest, FinishedEffectIsBackWithinOneFrameOfItsLastParticle) {
  pool.capacity = 1;
  pool.Refill();
  PooledParticle* effect = pool.pool.front().Get();
  pool.Spawn({0, 0, 0}, true, 0.4f);
  ASSERT_TRUE(pool.pool.empty());
  const ParticleSystem& ps = *effect->gameObject().GetComponent<ParticleSystem>();
  // Stays at -1 until the effect has no particles and no longer emits. The increment comes before
  // that check in the loop, so the frame in which the effect ends counts as 0 and the next as 1.
  int framesAfterLastParticle = -1;
  // The bound of 120 frames, two seconds, ends the loop for an effect that never returns; the size
  // check below then fails instead of the test hanging.
  for (int i = 0; i < 120 && !pool.pool.size(); ++i) {
    engine.Tick(kFrame);
    if (framesAfterLastParticle >= 0) ++framesAfterLastParticle;
    if (framesAfterLastParticle < 0 && ps.particles().empty() && !ps.isEmitting()) framesAfterLastParticle = 0;
  }
  ASSERT_EQ(pool.pool.size(), 1u);
  EXPECT_LE(framesAfterLastParticle, 1);
  EXPECT_FALSE(effect->gameObject().activeSelf());
  EXPECT_EQ(effect->transform().localScale(), Vec3(2, 2, 2));
}

}  // namespace
