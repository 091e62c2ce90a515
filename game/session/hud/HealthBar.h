#pragma once
// HealthBar: the session's health, 0…MAX_HEALTH units, shown as a bar split between the two
// singers with their portraits riding on the split. Hits heal, misses hurt; when health reaches
// 0 `onDie` is raised (again on every later decrease while it stays at 0 — the session stops
// calling Decrease once it has left the playing state).
//
//   bar->onDie.Subscribe([this] { PreGameOver(); });
//   bar->Reset(mapData);     // 15 of 30, portraits of the stage's singers
//   bar->Decrease(1);        // an empty tap: −2
//   bar->Increase(1);        // a hit: +1
//
// The bar: `fillImage` (filled horizontally from the left) is the opponent's share and the
// icon slider's value (0–1) the player's, both tweened over BAR_SECONDS. Portraits change at
// once (Scoring::HealthIconRule).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace brindle {

class MapData;

class HealthBar : public engine::Component {
public:
    static constexpr float BAR_SECONDS = 0.5f;  // fill and slider tween, game seconds

    int currentHealth = 0;                   // units, 0…MAX_HEALTH
    engine::Ref<engine::Image> fillImage;    // the opponent's share
    engine::Ref<engine::Slider> iconSlider;  // its handle carries the two portraits
    engine::Ref<engine::Image> myIcon;
    engine::Ref<engine::Image> opIcon;
    engine::Ref<MapData> mapData;  // the stage: its singers' portraits
    engine::Event<> onDie;         // health is 0 after a decrease

    // Remembers the stage, health = MAX_HEALTH / 2, UpdateBar.
    void Reset(MapData* stage);
    // n units of HEALTH_INCREASE_AMOUNT each, clamped; UpdateBar.
    void Increase(int n);
    // n units of HEALTH_DESCREASE_AMOUNT each, clamped; onDie at 0; UpdateBar.
    void Decrease(int n);
    // Tweens the fill and the slider to the health, and picks the portraits.
    void UpdateBar();
    void CheckWiring(engine::Wiring& w) const override;
};

}  // namespace brindle
