// Component queries by a base class that is neither final nor one the engine flags: the answer
// is learnt per component class and must stay the one a cast through the hierarchy gives.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

using namespace platform;

namespace {

class Base : public Behaviour {};
class Middle : public Base {};
class Leaf final : public ComponentOf<Leaf, Middle> {};
class Sibling final : public ComponentOf<Sibling, Base> {};
class Unrelated final : public ComponentOf<Unrelated> {};

// An interface beside Component, listed first so that the component part is not at the start
// of the object: a wrong pointer adjustment shows as a pointer that differs from the cast's.
struct Labelled {
  virtual ~Labelled() = default;
  int label = 7;
};
class LabelledLeaf final : public Labelled, public ComponentOf<LabelledLeaf, Middle> {};

// Enough classes to share the slots a query keeps, every other one below Middle.
template <int N>
class Numbered final : public ComponentOf<Numbered<N>, std::conditional_t<N % 2 == 0, Middle, Behaviour>> {};

template <class T>
void ExpectSameAsCast(Component* c, const char* what) {
  EXPECT_EQ(ComponentAs<T>(c), dynamic_cast<T*>(c)) << what;
}

TEST(ComponentCast, BaseQueriesAnswerAsTheCastDoes) {
  const std::vector<std::pair<const char*, std::unique_ptr<Component>>> cases = [] {
    std::vector<std::pair<const char*, std::unique_ptr<Component>>> v;
    v.emplace_back("leaf", std::make_unique<Leaf>());
    v.emplace_back("sibling", std::make_unique<Sibling>());
    v.emplace_back("unrelated", std::make_unique<Unrelated>());
    v.emplace_back("labelled leaf", std::make_unique<LabelledLeaf>());
    return v;
  }();
  for (int round = 0; round < 2; ++round) {  // learnt, then answered from what was learnt
    for (const auto& [what, c] : cases) {
      ExpectSameAsCast<Base>(c.get(), what);
      ExpectSameAsCast<Middle>(c.get(), what);
      ExpectSameAsCast<const Middle>(c.get(), what);
      ExpectSameAsCast<Labelled>(c.get(), what);
    }
  }
  EXPECT_NE(ComponentAs<Middle>(cases[3].second.get()), nullptr);
  EXPECT_EQ(ComponentAs<Middle>(cases[1].second.get()), nullptr);
}

template <int... N>
std::vector<std::unique_ptr<Component>> MakeNumbered(std::integer_sequence<int, N...>) {
  std::vector<std::unique_ptr<Component>> v;
  (v.push_back(std::make_unique<Numbered<N>>()), ...);
  return v;
}

TEST(ComponentCast, ClassesSharingASlotKeepTheirOwnAnswers) {
  const std::vector<std::unique_ptr<Component>> all = MakeNumbered(std::make_integer_sequence<int, 48>{});
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(ComponentAs<Middle>(all[i].get()) != nullptr, i % 2 == 0) << "class " << i << ", round " << round;
    }
    // Backwards too, so that each class meets its slot filled by another.
    for (std::size_t i = all.size(); i-- > 0;) {
      EXPECT_EQ(ComponentAs<Middle>(all[i].get()) != nullptr, i % 2 == 0) << "class " << i << ", round " << round;
    }
  }
}

// A copy's reference to something inside the copied tree points at the copy of it, whether
// declared with the target's own class or with a base of it.
class Pointing final : public ComponentOf<Pointing> {
 public:
  Ref<Base> asBase;
  Ref<Leaf> asLeaf;
  Ref<SceneObject> asObject;
  void VisitFields(FieldVisitor& v) override {
    v.Field("asBase", asBase);
    v.Field("asLeaf", asLeaf);
    v.Field("asObject", asObject);
  }
};

TEST(ComponentCast, CopiedReferencesPointIntoTheCopy) {
  Engine engine;
  SceneObject& root = engine.CreateObject("root");
  SceneObject& child = engine.CreateObject("child");
  child.transform().SetParent(&root.transform(), false);
  Leaf& leaf = child.AddComponent<Leaf>();
  LabelledLeaf& labelled = child.AddComponent<LabelledLeaf>();
  Pointing& pointing = root.AddComponent<Pointing>();
  pointing.asBase = &labelled;
  pointing.asLeaf = &leaf;
  pointing.asObject = &child;

  SceneObject& copy = engine.Instantiate(root);
  const Pointing& copied = *copy.GetComponent<Pointing>();
  SceneObject& copiedChild = copy.transform().GetChild(0)->gameObject();
  EXPECT_EQ(copied.asBase.Get(), copiedChild.GetComponent<LabelledLeaf>());
  EXPECT_EQ(copied.asLeaf.Get(), copiedChild.GetComponent<Leaf>());
  EXPECT_EQ(copied.asObject.Get(), &copiedChild);
}

}  // namespace
