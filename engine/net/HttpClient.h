#pragma once
// HttpClient: the game's HTTP client, on libcurl's multi interface, pumped once per frame on
// the main thread (it is an EngineSystem; its Deliver phase runs one curl_multi_perform — or,
// on a frame where no socket moved and no timer is due, a single poll instead — and then the
// callbacks of the requests that finished). The transfers move in the kernel's socket buffers
// between pumps; nothing of ours runs on another thread (libcurl resolves host names on its
// own resolver threads).
//
//   Install / Get       the client of the running engine (Get installs it on first use)
//   Send(ask, cb, o)   any request; returns its handle at once
//   Post(url, body, headers, cb, o)
//   GetText / GetBytes  GET; the body is in the handle either way (text() and bytes())
//
// Rules every request keeps:
//   - the callback runs on the main thread, inside the frame pump, never inside Send — even a
//     request that fails at once (bad address, missing file) reports on the next pump;
//   - a request whose owner is gone finishes without calling back;
//   - file:// addresses and plain local paths are read from disk, without curl;
//   - only http and https go to the network, redirects included;
//   - addresses, bodies and errors are logged with the request's secrets masked.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpClient : public EngineSystem {
public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of the running engine, added to it when it has none yet.
    static HttpClient& Install();
    static HttpClient& Get() { return Install(); }

    HttpRequest Send(HttpRequestSpec ask, HttpCallback callback = {}, HttpOwner owner = {});
    HttpRequest Post(const std::string& url, std::string body, HttpHeaders headers = {},
                     HttpCallback callback = {}, HttpOwner owner = {});
    HttpRequest GetText(const std::string& url, HttpCallback callback = {}, HttpOwner owner = {});
    HttpRequest GetBytes(const std::string& url, HttpCallback callback = {}, HttpOwner owner = {});

    // Defaults for requests that do not set their own (seconds; total 0 = no limit). A transfer
    // that moves no byte for stallTimeout seconds is also given up (0 = never).
    void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    void SetTotalTimeout(double seconds) { totalTimeout_ = seconds; }
    void SetStallTimeout(double seconds) { stallTimeout_ = seconds; }
    void SetMaxBodyBytes(uint64_t bytes) { maxBodyBytes_ = bytes; }
    double connectTimeout() const { return connectTimeout_; }
    double totalTimeout() const { return totalTimeout_; }

    size_t InFlight() const { return active_.size() + local_.size(); }

    // EngineSystem
    void Deliver() override;
    void Shutdown() override;  // every request still running ends as a ConnectionError, silently

private:
    struct Transfer;
    void StartTransfer(const std::shared_ptr<HttpRequestState>& s);
    void FinishTransfer(Transfer& t, int curlCode);
    struct LocalJob {
        std::shared_ptr<HttpRequestState> state;
        std::string error;  // set: report this failure; empty: read the file
    };
    void FinishLocal(LocalJob& job);
    void FailSoon(const std::shared_ptr<HttpRequestState>& s, std::string error);
    void ReapAborted();
    bool NeedsPerform(void* multi);

    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> active_;
    std::vector<LocalJob> local_;                              // file reads and early failures
    std::vector<std::shared_ptr<HttpRequestState>> finished_;  // waiting for their callbacks
    double connectTimeout_ = 10;
    double totalTimeout_ = 0;
    double stallTimeout_ = 30;
    uint64_t maxBodyBytes_ = 256ull << 20;  // 256 MiB: the longest song is a few MiB
    bool shutDown_ = false;
    bool started_ = false;  // transfers were added since the last perform
};

}  // namespace engine
