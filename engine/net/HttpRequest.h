#pragma once
// What one HTTP request asks for (HttpRequestSpec) and the handle that follows it to its end
// (HttpRequest). The client fills the handle on the main thread, inside its frame pump only, so
// game code can read it at any time without locks.
//
//   HttpRequest req = HttpClient::Get().GetText(url);
//   co_await req.Wait();                        // from a routine: resumes once it is done
//   if (req.outcome() == HttpOutcome::Ok) Use(req.text());
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

enum class HttpMethod { Get, Post };

enum class HttpOutcome {
    Pending,          // still in flight
    ConnectionError,  // no answer: refused, unreachable, timed out, aborted, unreadable file
    HttpStatusError,  // the server answered with a status of 400 or more (body kept)
    Ok,               // the server answered below 400, or a local file was read
};

const char* HttpOutcomeName(HttpOutcome o);

// Why a request got no answer (a ConnectionError), as far as the transport can tell: the
// difference between "no network" and "the server is down" that a player is told.
enum class HttpFailure {
    None,      // answered (or still in flight)
    NoRoute,   // no network: the name did not resolve, or the network or host is unreachable
    Refused,   // the host said no: nothing listens on that port
    TimedOut,  // no connection, or no progress, within the time allowed
    Broken,    // the connection broke during the answer (a download cut short)
    Other,     // anything else: a bad address, a file that cannot be read, aborted
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestSpec {
    HttpMethod method = HttpMethod::Get;
    // http:// or https:// address, a file:// address, or a plain local path.
    std::string url;
    std::string body;     // POST body, sent as given (binary safe)
    HttpHeaders headers;  // extra request headers; a name or value with CR/LF is refused
    // Seconds; below zero: the client's setting. 0 for totalTimeout means no limit.
    double connectTimeout = -1;
    double totalTimeout = -1;
    // Largest body accepted (bytes); 0: the client's setting. A bigger answer fails.
    uint64_t maxBodyBytes = 0;
    // Strings masked as "***" in every log line and error text about this request (keys,
    // tokens). They are also registered with Log::AddSecret.
    std::vector<std::string> secrets;

    // Downloads straight to a file. When set, the body of a successful answer (2xx) goes to
    // this file as it arrives instead of into memory (text() stays empty); an error answer's
    // body is kept in memory as usual and the file is not touched. A transfer cut short leaves
    // what arrived in the file, so the caller can resume it; the file is never renamed or
    // checked here.
    std::string saveTo;
    // With saveTo: ask for the bytes from this offset on ("Range: bytes=N-", plus "If-Range"
    // with ifRange when set). A 206 that starts exactly there is appended to the file (cut to
    // resumeFrom first); a 200 — the server ignored the range, or the file changed — replaces
    // the file from its start; a 206 for another start fails.
    uint64_t resumeFrom = 0;
    std::string ifRange;  // the ETag the first part came with
};

// Replaces every occurrence of each non-empty secret in `text` by "***" (longest first, so a
// secret that contains another one is masked whole).
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets);

struct HttpRequestState;

class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(std::shared_ptr<HttpRequestState> s) : state_(std::move(s)) {}

    bool Valid() const { return state_ != nullptr; }
    bool Done() const;  // finished one way or another (an empty handle counts as done)
    HttpOutcome outcome() const;
    long status() const;              // HTTP status; 200 for a local file read; 0 without answer
    const std::string& text() const;  // the body as received
    std::span<const uint8_t> bytes() const;  // the same body as bytes
    const std::string& error() const;        // why it failed; secrets masked; "" if Ok
    HttpFailure failure() const;             // the kind of a ConnectionError
    const std::string& url() const;          // the address asked for (unmasked)
    // A response header by name (any case); "" when absent.
    std::string header(std::string_view name) const;
    // Progress, readable while the request runs: body bytes received by this request so far,
    // and the answer's announced body length (-1 while unknown or not announced). A download
    // resumed with a 206 counts only the new part in both; savedFrom() is where it starts in
    // the file (0 for a whole answer).
    uint64_t bytesReceived() const;
    int64_t bytesExpected() const;
    uint64_t savedFrom() const;
    // Stops the request: it ends as a ConnectionError "aborted" and never calls back.
    void Abort();

    // For routines: co_await req.Wait();
    BasicWait<WaitKind::Until> Wait() const;

private:
    std::shared_ptr<HttpRequestState> state_;
};

using HttpCallback = std::function<void(const HttpRequest&)>;

// Whose request it is: when the owner is gone by the time the request ends, the callback is
// skipped (the handle is still filled in). Made from a component, a Ref or a weak_ptr; the
// default owner is nobody, and such a request always calls back.
class HttpOwner {
public:
    HttpOwner() = default;
    HttpOwner(std::nullptr_t) {}
    HttpOwner(const Object* o);
    template <typename T>
    HttpOwner(const Ref<T>& r) : HttpOwner(static_cast<const Object*>(r.get())) {
        if (!r) gone_ = true;  // an empty Ref names an owner that is already gone
    }
    template <typename T>
    HttpOwner(const std::weak_ptr<T>& w) : weak_(w), hasOwner_(true) {}
    template <typename T>
    HttpOwner(const std::shared_ptr<T>& s) : weak_(s), hasOwner_(true) {}

    bool Alive() const;

private:
    std::weak_ptr<void> weak_;
    std::weak_ptr<ObjectLife> life_;
    bool hasOwner_ = false;
    bool byLife_ = false;  // an engine object (life_) rather than a weak_ptr (weak_)
    bool gone_ = false;
};

// Client-side state of one request. Game code uses HttpRequest; only the client writes this.
struct HttpRequestState {
    HttpRequestSpec ask;
    HttpCallback callback;
    HttpOwner owner;
    HttpOutcome outcome = HttpOutcome::Pending;
    long status = 0;
    std::string body;
    std::string error;
    HttpFailure failure = HttpFailure::None;
    std::map<std::string, std::string> headers;  // lower-case names
    uint64_t received = 0;                       // body bytes so far
    int64_t expected = -1;                       // announced body length; -1 unknown
    uint64_t savedFrom = 0;  // saveTo: where this answer's bytes start in the file
    bool abortRequested = false;
    bool done = false;
};

}  // namespace engine
