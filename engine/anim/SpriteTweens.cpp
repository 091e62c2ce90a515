/*
 * Makes the colour and fade tweens of a SpriteRenderer. Both go through On, which returns an empty
 * handle for a null renderer and otherwise fills a value tweener with accessors, end value, target
 * and life.
 */
#include "engine/anim/SpriteTweens.h"

#include "engine/anim/TweenCore.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {
template <typename T>
Tweener On(SpriteRenderer* r, std::function<T()> get, std::function<void(T)> set, T end, float s) {
    if (!r) return Tweener();
    auto tw = MakeTween<detail::ValueTweener<T>>(s);
    tw->getter = std::move(get);
    tw->setter = std::move(set);
    tw->endValue = end;
    tw->target = r;
    tw->targetLife = r->Life();
    return Tweener(tw);
}
}  // namespace

Tweener DOColor(SpriteRenderer* r, Color color, float seconds) {
    return On<Color>(
        r, [r] { return r->color; }, [r](Color c) { r->color = c; }, color, seconds);
}

Tweener DOFade(SpriteRenderer* r, float alpha, float seconds) {
    // Writes alpha alone, so red, green and blue may change meanwhile.
    return On<float>(
        r, [r] { return r->color.a; }, [r](float a) { r->color.a = a; }, alpha, seconds);
}

}  // namespace engine
