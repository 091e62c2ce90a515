#pragma once
// brindle-backend's HTTP side: the callback endpoint and the media folder on cpp-httplib, over
// TLS when a certificate and key are given.
//
// Limits: bodies up to MAX_BODY_BYTES (413 beyond), read and write time-outs, `threads` requests
// served at once and at most `queue` accepted connections waiting for a thread; past that the
// service stops accepting until a thread is free, so the kernel's backlog holds the rest.
// Every request is logged with the path's secret masked, its status and its milliseconds.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/Callback.h"
#include "server/Config.h"

namespace httplib {
class Server;
}

namespace backend {

class SqliteStore;

struct ServiceOptions {
    std::string dataDir;
    std::string host = "127.0.0.1";
    int port = 8787;  // 0: any free port (read it back with Port())
    int threads = 64;
    int queue = 256;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 30;
    int keepAliveSeconds = 5;
    std::string tlsCert, tlsKey;  // override the config's
    bool logRequests = true;
    // Tests: called on the serving thread as each request starts, before its body is read.
    std::function<void()> onRequestStarted;
};

class Service {
public:
    ~Service();
    // Loads the config, opens the store and the media folder and binds the socket: connections
    // are accepted (they wait in the backlog) from the moment this returns. None with `error`.
    static std::unique_ptr<Service> Create(const ServiceOptions& options, std::string& error);

    int Port() const { return port_; }
    std::string Address() const;  // "http://127.0.0.1:8787"
    // Serves until Stop(); returns after the requests in flight have been answered.
    bool Run();
    // From any thread, before or during Run(); Run() then returns.
    void Stop();

private:
    Service() = default;
    void Routes();

    ServiceOptions options_;
    Config config_;
    bool tls_ = false;
    int port_ = 0;
    int mediaFd_ = -1;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Callback> callback_;
    std::unique_ptr<httplib::Server> http_;

    std::mutex mutex_;
    std::condition_variable done_;
    bool stopRequested_ = false;
    bool running_ = false;
    bool finished_ = false;
};

// A request target as it may be logged: the credential secret of a callback path replaced by
// "***", the query dropped, control bytes escaped, cut to a bounded length.
std::string MaskTarget(std::string_view target);

}  // namespace backend
