#include "game/session/gameplay/SyncReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "game/progress/GameConfig.h"
#include "game/session/gameplay/GameController.h"

namespace brindle {

SyncReport* SyncReport::Install() {
    auto* go = engine::GameObject::Create("SyncReport");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<SyncReport>();
}

double SyncReport::Rms() const {
    if (errors.empty()) return 0;
    double sum = 0;
    for (double e : errors) sum += e * e;
    return std::sqrt(sum / static_cast<double>(errors.size()));
}

double SyncReport::MaxAbs() const {
    double m = 0;
    for (double e : errors) m = std::max(m, std::fabs(e));
    return m;
}

int64_t SyncReport::PeakMemoryBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        return std::stoll(line.substr(6)) * 1024;  // written in kB
    }
    return 0;
}

namespace {

constexpr double MB = 1024.0 * 1024.0;  // the figures are MiB

double Mb(int64_t bytes) {
    return static_cast<double>(bytes) / MB;
}

}  // namespace

std::string SyncReport::Summary() const {
    return fmt::format(
        "sync: {} tiles, rms {:.3f} ms, max {:.3f} ms; memory: peak {:.1f} MB, song audio "
        "{:.1f} MB, textures {:.1f} MB",
        errors.size(), Rms() * 1000, MaxAbs() * 1000, Mb(PeakMemoryBytes()), Mb(peakPcmBytes),
        Mb(peakTextureBytes));
}

std::string SyncReport::MemoryNow() {
    using engine::Texture;
    return fmt::format(
        "memory: peak {:.1f} MB, song audio {:.1f} MB, textures {:.1f} MB (pixels {:.1f} MB, "
        "renderer {:.1f} MB, {} pictures)",
        Mb(PeakMemoryBytes()), Mb(engine::AudioClip::LoadedBytes()),
        Mb(Texture::SurfaceBytes() + Texture::GpuBytes()), Mb(Texture::SurfaceBytes()),
        Mb(Texture::GpuBytes()), Texture::LiveCount());
}

void SyncReport::LateUpdate() {
    peakPcmBytes = std::max(peakPcmBytes, engine::AudioClip::LoadedBytes());
    peakTextureBytes =
        std::max(peakTextureBytes, engine::Texture::SurfaceBytes() + engine::Texture::GpuBytes());
    GameController* gc = GameController::THIS.get();
    if (!gc || gc == session_.get()) return;
    if (auto* old = session_.get()) old->onAfterStep.Unsubscribe(token_);
    session_ = gc;
    last_.clear();
    token_ = gc->onAfterStep.Subscribe([this] { AfterStep(); });
}

void SyncReport::AfterStep() {
    GameController* gc = session_.get();
    if (!gc || !gc->musicStarted() || !gc->musicController) return;
    // The chart time the player hears: the song as heard, less the player's audio offset (with
    // none, the song's own clock).
    const double t = gc->sessionClock().player().Seconds();
    const float line = gc->tapLineHeight();
    const double delay = static_cast<double>(GameConfig::DELAY_TIME_PLAY_MUSIC) +
                         static_cast<double>(GameConfig::DELAY_TIME_CUSTOM_DEFAULT);
    for (BoxBase* tile : gc->TilesInUse()) {
        if (tile->isOpponent || tile->listNotes.empty()) continue;
        const float y = tile->worldHeight();
        auto it = last_.find(tile->boxID);
        if (it != last_.end() && it->second.y > line && y <= line) {
            const Last& p = it->second;
            const double k = (p.y - line) / static_cast<double>(p.y - y);
            const double crossed = p.t + (t - p.t) * k;
            errors.push_back(crossed - (tile->listNotes.front().startTime + delay));
        }
        last_[tile->boxID] = {y, t};
    }
}

}  // namespace brindle
