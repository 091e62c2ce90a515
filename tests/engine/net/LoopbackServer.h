#pragma once
// A cpp-httplib server on 127.0.0.1 and a port the system picks, answering on its own thread.
// The socket listens as soon as the object exists, so a test may send at once; tests then step
// frames until the client reports (the server never makes a test wait in real time, except
// when a handler is told to hold its answer until Release()).
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace brindle_test {

class LoopbackServer {
public:
    LoopbackServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server whose loop has started; a test that ends before the
        // thread got going would otherwise leave it listening for ever. The socket accepts
        // connections already, so this only orders start and stop.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() { Stop(); }
    // Lets held handlers go, stops listening and waits until no handler runs any more: a
    // fixture whose handlers read its own members calls this before those members go.
    void Stop() {
        Release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // For handlers that must not answer yet: blocks the server thread until Release().
    void Hold() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return released_; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }

    // What the last request brought (written by the server thread, read after the client is
    // done with it, which orders the two).
    struct Seen {
        std::string method, path, body;
        httplib::Headers headers;
    };
    Seen Last() {
        std::lock_guard lock(mutex_);
        return last_;
    }
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        last_ = {req.method, req.path, req.body, req.headers};
        ++count_;
    }
    int Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    Seen last_;
    int count_ = 0;
};

}  // namespace brindle_test
