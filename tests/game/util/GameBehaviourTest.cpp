#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/util/GameBehaviour.h"

#if __has_include("engine/ui/RectTransform.h")
#include "engine/ui/RectTransform.h"
#define HAS_RECT 1
#else
#define HAS_RECT 0
#endif

namespace {
struct Panel : brindle::GameBehaviour {};
struct OtherTransform : engine::Transform {};
}  // namespace

TEST(GameBehaviour, CachesFollowTheObjectAndNoticeASwappedTransform) {
    engine::Harness h;
    auto* go = engine::GameObject::Create("Panel");
    auto* p = go->AddComponent<Panel>();
    EXPECT_EQ(p->CachedObject(), go);
    EXPECT_EQ(p->CachedTransform(), go->transform());
    EXPECT_EQ(p->CachedRectTransform(), nullptr);  // a plain transform is no rectangle
    EXPECT_EQ(p->CachedRectTransform(), nullptr);  // and asking again stays null

    // The old transform is freed by the swap: the cache must not hand it out.
    auto* swapped = go->ReplaceTransform<OtherTransform>();
    EXPECT_EQ(p->CachedTransform(), swapped);
#if HAS_RECT
    auto* rect = go->ReplaceTransform<engine::RectTransform>();
    EXPECT_EQ(p->CachedRectTransform(), rect);  // looked up again, now found
    EXPECT_EQ(p->CachedTransform(), rect);
#endif
}
