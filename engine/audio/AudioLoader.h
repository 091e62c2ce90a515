#pragma once
// Internal: the worker threads that decode clips off the main thread, and the engine system
// that hands the results back in the Deliver phase. Added to the engine on first use.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine::detail {

class AudioLoader final : public EngineSystem {
public:
    // The running engine's loader (made and added on first use); nullptr without an engine.
    static AudioLoader* Get();
    ~AudioLoader() override;

    // Runs `decode` on a worker; `done` gets its result in a later Deliver.
    void Submit(std::function<AudioDecodeResult()> decode, AudioClip::LoadCallback done);
    void WaitIdle();  // until no job is queued or running; runs queued ones itself meanwhile

    void Deliver() override;
    void Shutdown() override;
    void Settle() override { WaitIdle(); }

private:
    static constexpr int kWorkers = 2;  // an instrumental and a voice track decode side by side
    struct Job {
        std::function<AudioDecodeResult()> decode;
        AudioClip::LoadCallback done;
        uint64_t frame;  // the frame it was asked for in
    };
    struct Finished {
        AudioDecodeResult result;
        AudioClip::LoadCallback done;
        uint64_t frame;
    };
    void WorkerLoop();
    void RunFront(std::unique_lock<std::mutex>& lock);  // the oldest queued job, lock held

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Finished> finished_;
    std::vector<std::thread> workers_;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace engine::detail
