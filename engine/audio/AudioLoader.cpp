#include "engine/audio/AudioLoader.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::detail {

AudioLoader* AudioLoader::Get() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (auto* loader = engine->FindSystem<AudioLoader>()) return loader;
    auto loader = std::make_shared<AudioLoader>();
    engine->AddSystem(loader);
    return loader.get();
}

AudioLoader::~AudioLoader() {
    Shutdown();
}

void AudioLoader::Submit(std::function<AudioDecodeResult()> decode, AudioClip::LoadCallback done) {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    if (int(workers_.size()) < kWorkers &&
        int(workers_.size()) < int(queue_.size()) + running_ + 1) {
        try {
            workers_.emplace_back([this] { WorkerLoop(); });
        } catch (const std::exception& e) {
            Log::Warningf("audio decoder thread not started: {}", e.what());
        }
    }
    if (workers_.empty()) {
        // No thread to be had: decode here, still delivered in a later frame.
        lock.unlock();
        AudioDecodeResult result = decode();
        lock.lock();
        finished_.push_back({std::move(result), std::move(done), Time::frameCount()});
        return;
    }
    queue_.push_back({std::move(decode), std::move(done), Time::frameCount()});
    wake_.notify_one();
}

void AudioLoader::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        RunFront(lock);
    }
}

void AudioLoader::RunFront(std::unique_lock<std::mutex>& lock) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    lock.unlock();
    AudioDecodeResult result;
    try {
        result = job.decode();
    } catch (const std::exception& e) {
        result.error = e.what();
    } catch (...) {
        result.error = "audio decode failed";
    }
    lock.lock();
    --running_;
    finished_.push_back({std::move(result), std::move(job.done), job.frame});
    if (queue_.empty() && running_ == 0) idle_.notify_all();
}

void AudioLoader::WaitIdle() {
    std::unique_lock lock(mutex_);
    // A job no worker has taken yet is decoded here: the waiting thread would only sleep, and
    // a worker woken now may first wait for a core.
    while (!stopping_ && !queue_.empty()) RunFront(lock);
    idle_.wait(lock, [&] { return stopping_ || (queue_.empty() && running_ == 0); });
}

void AudioLoader::Deliver() {
    // Never in the frame that asked: however fast a worker is, a result arrives in a later
    // frame, so callers see the same order whatever the machine's speed.
    std::vector<Finished> ready;
    {
        std::lock_guard lock(mutex_);
        const uint64_t now = Time::frameCount();
        auto later = std::stable_partition(finished_.begin(), finished_.end(),
                                           [now](const Finished& f) { return f.frame < now; });
        ready.assign(std::make_move_iterator(finished_.begin()), std::make_move_iterator(later));
        finished_.erase(finished_.begin(), later);
    }
    for (auto& f : ready) {
        if (!f.done) continue;
        try {
            f.done(std::move(f.result.clip), std::move(f.result.error));
        } catch (const std::exception& e) {
            Log::Errorf("audio load callback threw: {}", e.what());
        } catch (...) {
            Log::Error("audio load callback threw an unknown exception");
        }
    }
}

void AudioLoader::Shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
        queue_.clear();
        workers.swap(workers_);
    }
    wake_.notify_all();
    idle_.notify_all();
    for (auto& t : workers) t.join();
    std::lock_guard lock(mutex_);
    finished_.clear();  // nobody is left to hear about them
}

}  // namespace engine::detail
