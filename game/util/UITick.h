#pragma once
// UITick: whatever moves to the beat (stage characters bob, pictures pulse). Implemented by a
// component next to its other bases:  class Character : public engine::Component, public UITick
namespace brindle {

class UITick {
public:
    virtual ~UITick() = default;
    // One beat of a song at `bpm` beats per minute.
    virtual void Tick(int bpm) = 0;
};

}  // namespace brindle
