/*
 * Holds the one registered manager as a pair of owner and interface pointer, which Register,
 * Unregister and Current all reach through Registered(). The plain interface pointer cannot tell
 * when its object dies, so Current tests the owner first.
 */
#include "game/audio/IAudioBase.h"

#include "engine/core/Component.h"
#include "game/util/UISounds.h"

namespace brindle {

namespace {
struct Registration {
    engine::Ref<engine::Component> owner;
    IAudioBase* audio = nullptr;
};
Registration& Registered() {
    static Registration r;
    return r;
}
}  // namespace

void IAudioBase::Register(engine::Component* owner, IAudioBase* audio) {
    Registered() = audio && owner ? Registration{owner, audio} : Registration{};
    // Interface widgets sit below the audio manager and reach it through this one hook.
    UISounds::playEffect = [](const std::string& name) { PlaySFXIfAny(name); };
}

void IAudioBase::Unregister(const IAudioBase* audio) {
    // A manager that goes away after another has registered leaves the newer registration alone.
    if (Registered().audio == audio) Registered() = {};
}

IAudioBase* IAudioBase::Current() {
    Registration& r = Registered();
    return r.owner ? r.audio : nullptr;
}

void IAudioBase::PlaySFXIfAny(const std::string& trackName) {
    if (trackName.empty()) return;
    if (IAudioBase* audio = Current()) audio->PlaySFX(trackName);
}

}  // namespace brindle
