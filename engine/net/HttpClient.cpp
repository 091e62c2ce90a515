/*
 * Runs HTTP transfers through one curl multi handle and serves local file addresses through the
 * same request type. Send creates a shared state, held by the returned handle and by a list:
 * active_ for curl transfers, local_ for file reads and early failures. Each Deliver call drops
 * aborted transfers, finishes local jobs, moves curl forward and then runs the callbacks of what
 * ended. curl calls OnHeader and OnBody from inside that pump. The lists have no lock, so Send,
 * Abort, Deliver and Shutdown must not run at the same time on different threads.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/net/HttpAddress.h"

namespace engine {
namespace {

// curl's global setup has to come before its other calls and should run once, however many clients
// are built.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Turns seconds into curl's milliseconds: 2.5 gives 2500. The cap of 1e6 seconds gives 1e9, which
// still fits a 32-bit long. Zero or less gives 0, which curl takes as no limit for the total time.
long Millis(double seconds) {
    if (seconds <= 0) return 0;
    return static_cast<long>(std::min(seconds, 1e6) * 1000.0);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// NUL counts too, because the text is handed to curl as a C string and would be cut short there.
bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != s.npos;
}

const char* MethodName(HttpMethod m) {
    return m == HttpMethod::Post ? "POST" : "GET";
}

// What the log may say about a request: its address with the request's secrets masked (the
// log masks the registered ones again on its own).
std::string Describe(const HttpRequestState& s) {
    return std::string(MethodName(s.ask.method)) + " " + MaskSecrets(s.ask.url, s.ask.secrets);
}

// The first byte of a "Content-Range: bytes a-b/c" value; nullopt when it is not one.
std::optional<uint64_t> ContentRangeStart(std::string_view v) {
    if (v.substr(0, 6) != "bytes ") return std::nullopt;
    v.remove_prefix(6);
    uint64_t first = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), first);
    if (ec != std::errc() || end == v.data() + v.size() || *end != '-') return std::nullopt;
    return first;
}

// Ends a request without an HTTP answer. The error is masked because it may quote the address or a
// path, and done is set last, when the other fields already hold their final values. The callback
// is left alone; callers that want none clear it themselves.
void Fail(HttpRequestState& s, std::string error, HttpFailure kind = HttpFailure::Other) {
    s.outcome = HttpOutcome::ConnectionError;
    s.failure = kind;
    s.status = 0;
    s.error = MaskSecrets(error, s.ask.secrets);
    s.done = true;
}

HttpFailure FailureOf(CURL* easy, int curlCode) {
    switch (curlCode) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::NoRoute;
        case CURLE_COULDNT_CONNECT: {
            // curl reports one code for all failed connects, so the system's errno tells an
            // unreachable network or host from a refused connection.
            long osErrno = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
            return osErrno == ENETUNREACH || osErrno == EHOSTUNREACH || osErrno == ENETDOWN
                       ? HttpFailure::NoRoute
                       : HttpFailure::Refused;
        }
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            return HttpFailure::Broken;
        default:
            return HttpFailure::Other;
    }
}

}  // namespace

// ---- one curl transfer ----
struct HttpClient::Transfer {
    // The transfer owns the easy handle, the header list and the file descriptor. The handle must
    // be taken out of the multi handle before this object is destroyed.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<HttpRequestState> state;
    // Limit on the body bytes of this transfer; bytes already on disk from an earlier part are not
    // counted.
    uint64_t maxBytes = 0;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};
    // saveTo: where the body goes, chosen at its first byte (or at the end of an empty one).
    bool sinkChosen = false;
    int fd = -1;
    std::string sinkError;  // set: the transfer was stopped for this reason

    ~Transfer() {
        // The handle goes before the header list, since curl keeps only a pointer to that list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        if (fd >= 0) ::close(fd);
    }

    // A successful answer to a download goes to its file: appended for the 206 part that was
    // asked for, from the start for a whole answer. Anything else stays in memory.
    bool ChooseSink() {
        sinkChosen = true;
        HttpRequestState& s = *state;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // Stays -1 when the server declares no length. For a resumed part it is the length of that
        // part, not of the whole file.
        s.expected = length;
        // An error page such as a 404 must not overwrite the download's file, so its body is kept
        // in memory for the caller.
        if (s.ask.saveTo.empty() || code < 200 || code >= 300) return true;
        uint64_t from = 0;
        if (code == 206) {
            auto it = s.headers.find("content-range");
            auto start = it == s.headers.end() ? std::nullopt : ContentRangeStart(it->second);
            // The part must start exactly where the saved bytes end. With resumeFrom 500, "bytes
            // 500-999/1000" is accepted; a start of 400 or a missing header, which gives nullopt,
            // is refused. A 206 that nobody asked for is refused as well.
            if (s.ask.resumeFrom == 0 || start != s.ask.resumeFrom) {
                sinkError = "the server sent another part of the file than the one asked for";
                return false;
            }
            from = s.ask.resumeFrom;
        }
        fd = ::open(s.ask.saveTo.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // Cuts off whatever lies beyond the starting point: a resume from 500 keeps the first 500
        // bytes, and a whole answer, with from at 0, empties an old file before writing.
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(from)) != 0 ||
            ::lseek(fd, static_cast<off_t>(from), SEEK_SET) < 0) {
            sinkError = "cannot write " + s.ask.saveTo + ": " + std::strerror(errno);
            return false;
        }
        s.savedFrom = from;
        return true;
    }

    // Receives body bytes from curl, possibly in many pieces. Returning anything other than n
    // stops the transfer with a write error, so the reason is noted in tooLarge or sinkError first
    // for FinishTransfer to report.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        HttpRequestState& s = *t->state;
        if (!t->sinkChosen && !t->ChooseSink()) return 0;  // makes curl stop with a write error
        // Counts the bytes that really arrive, so it also holds when no length was declared. With
        // a limit of 100 and 90 received, 10 more pass and 11 stop the transfer.
        if (s.received + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;
        }
        if (t->fd >= 0) {
            // write may take only part of the data, so the rest is offered again; a call
            // interrupted by a signal is simply repeated.
            for (size_t done = 0; done < n;) {
                ssize_t w = ::write(t->fd, data + done, n - done);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    t->sinkError = "cannot write " + s.ask.saveTo + ": " + std::strerror(errno);
                    return 0;
                }
                done += static_cast<size_t>(w);
            }
        } else {
            s.body.append(data, n);
        }
        s.received += n;
        return n;
    }

    // The end of a download: an empty answer still makes its file; a whole one is flushed to
    // the disk before the caller renames it into place.
    bool CloseSink() {
        if (state->ask.saveTo.empty()) return true;
        // With an empty body OnBody never ran, so the status is checked and the file opened here.
        if (!sinkChosen && !ChooseSink()) return false;
        if (fd < 0) return true;
        const bool synced = ::fsync(fd) == 0;
        // close may change errno, so the result of fsync is saved before it.
        const int err = errno;
        ::close(fd);
        fd = -1;
        if (!synced) sinkError = "cannot write " + state->ask.saveTo + ": " + std::strerror(err);
        return synced;
    }

    // curl hands over one complete header line per call, status lines included.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.substr(0, 5) == "HTTP/") {
            t->state->headers.clear();  // a new answer (redirect, 100 Continue) starts over
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            // Names are stored in lower case to match the lookup in HttpRequest::header. When a
            // name is repeated, the last value wins.
            t->state->headers[Lower(line.substr(0, colon))] = std::string(value);
        }
        return n;
    }
};

// ---- handle ----
const char* HttpOutcomeName(HttpOutcome o) {
    switch (o) {
        case HttpOutcome::Pending:
            return "Pending";
        case HttpOutcome::ConnectionError:
            return "ConnectionError";
        case HttpOutcome::HttpStatusError:
            return "HttpStatusError";
        case HttpOutcome::Ok:
            return "Ok";
    }
    return "?";
}

// Empty secrets are left out, as an empty string would match at every position.
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets) {
    std::vector<const std::string*> order;
    for (auto& s : secrets)
        if (!s.empty()) order.push_back(&s);
    // Longest first, so a secret that contains another is masked whole. With "abc" and "abcdef"
    // the text "abcdef" becomes "***"; the other order would leave "***def".
    std::sort(order.begin(), order.end(),
              [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    std::string out(text);
    for (auto* s : order) {
        size_t pos = 0;
        while ((pos = out.find(*s, pos)) != std::string::npos) {
            out.replace(pos, s->size(), "***");
            // Steps over the mask just written; otherwise a secret of "*" would be found in it
            // again without end.
            pos += 3;
        }
    }
    return out;
}

namespace {
const std::string kEmpty;
}

// A handle without a state counts as done and as a connection error, so a wait on it ends at once.
bool HttpRequest::Done() const {
    return !state_ || state_->done;
}
HttpOutcome HttpRequest::outcome() const {
    return state_ ? state_->outcome : HttpOutcome::ConnectionError;
}
long HttpRequest::status() const {
    return state_ ? state_->status : 0;
}
const std::string& HttpRequest::text() const {
    return state_ ? state_->body : kEmpty;
}
std::span<const uint8_t> HttpRequest::bytes() const {
    if (!state_) return {};
    // A view into the state's body: it is good only while some handle or the client keeps the
    // state alive and the body unchanged.
    return {reinterpret_cast<const uint8_t*>(state_->body.data()), state_->body.size()};
}
const std::string& HttpRequest::error() const {
    return state_ ? state_->error : kEmpty;
}
HttpFailure HttpRequest::failure() const {
    return state_ ? state_->failure : HttpFailure::Other;
}
const std::string& HttpRequest::url() const {
    return state_ ? state_->ask.url : kEmpty;
}
uint64_t HttpRequest::bytesReceived() const {
    return state_ ? state_->received : 0;
}
int64_t HttpRequest::bytesExpected() const {
    return state_ ? state_->expected : -1;
}
uint64_t HttpRequest::savedFrom() const {
    return state_ ? state_->savedFrom : 0;
}
std::string HttpRequest::header(std::string_view name) const {
    if (!state_) return {};
    auto it = state_->headers.find(Lower(name));
    return it == state_->headers.end() ? std::string() : it->second;
}
void HttpRequest::Abort() {
    if (!state_) return;
    // Also for a request that has just finished and waits in this pump for its callback.
    state_->callback = nullptr;
    // A finished request keeps its result; only its callback is dropped.
    if (state_->done) return;
    // The curl transfer is not touched here. ReapAborted removes it on the next pump, while the
    // handle reports done straight away.
    state_->abortRequested = true;
    Fail(*state_, "aborted");
}
BasicWait<WaitKind::Until> HttpRequest::Wait() const {
    // The condition holds its own reference to the state, so the wait outlives this handle.
    return WaitUntil([s = state_] { return !s || s->done; });
}

HttpOwner::HttpOwner(const Object* o) {
    // A null object means no owner, so the callback is not tied to any lifetime.
    if (!o) return;
    life_ = o->Life();
    hasOwner_ = true;
    byLife_ = true;
}

bool HttpOwner::Alive() const {
    if (gone_) return false;
    if (!hasOwner_) return true;
    if (byLife_) {
        auto l = life_.lock();
        // The life record may outlast its object, so it must both exist and still say alive.
        return l && l->alive;
    }
    return !weak_.expired();
}

// ---- client ----
HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("HTTP: could not start the transfer engine");
}

HttpClient::~HttpClient() {
    Shutdown();
}

HttpClient& HttpClient::Install() {
    Engine& e = Engine::Get();
    if (auto* c = e.FindSystem<HttpClient>()) return *c;
    auto c = std::make_shared<HttpClient>();
    // Taken before the move, which leaves c empty. A second Install returns the system found above
    // and creates nothing.
    HttpClient& ref = *c;
    e.AddSystem(std::move(c));
    return ref;
}

HttpRequest HttpClient::Post(const std::string& url, std::string body, HttpHeaders headers,
                             HttpCallback callback, HttpOwner owner) {
    HttpRequestSpec ask;
    ask.method = HttpMethod::Post;
    ask.url = url;
    ask.body = std::move(body);
    ask.headers = std::move(headers);
    return Send(std::move(ask), std::move(callback), std::move(owner));
}

HttpRequest HttpClient::GetText(const std::string& url, HttpCallback callback, HttpOwner owner) {
    HttpRequestSpec ask;
    ask.url = url;
    return Send(std::move(ask), std::move(callback), std::move(owner));
}

HttpRequest HttpClient::GetBytes(const std::string& url, HttpCallback callback, HttpOwner owner) {
    return GetText(url, std::move(callback), std::move(owner));
}

// Starts a request and returns its handle. The callback does not run inside this call: bad
// headers, bad addresses and failed starts are queued through FailSoon and reported by the next
// Deliver. A client that is not running, or an exception here, fails the handle at once and drops
// the callback.
HttpRequest HttpClient::Send(HttpRequestSpec ask, HttpCallback callback, HttpOwner owner) {
    auto s = std::make_shared<HttpRequestState>();
    try {
        // Registered before anything about this request is logged.
        for (auto& secret : ask.secrets)
            if (!secret.empty()) Log::AddSecret(secret);
        s->ask = std::move(ask);
        s->callback = std::move(callback);
        s->owner = std::move(owner);
        // Zero for the size and a negative timeout mean the client's own setting. A timeout of 0
        // is kept and passed on to curl.
        if (s->ask.maxBodyBytes == 0) s->ask.maxBodyBytes = maxBodyBytes_;
        if (s->ask.connectTimeout < 0) s->ask.connectTimeout = connectTimeout_;
        if (s->ask.totalTimeout < 0) s->ask.totalTimeout = totalTimeout_;

        if (shutDown_ || !multi_) {
            s->callback = nullptr;
            Fail(*s, "the HTTP client is not running");
            return HttpRequest(s);
        }
        for (auto& [name, value] : s->ask.headers) {
            // A line break in a name or value would begin a new header line, and a colon in a name
            // would move the point where the name ends.
            if (name.empty() || HasLineBreak(name) || HasLineBreak(value) ||
                name.find(':') != std::string::npos) {
                Log::Warningf("HTTP: refused a header with a line break or a bad name: {}",
                              Describe(*s));
                FailSoon(s, "bad request header");
                return HttpRequest(s);
            }
        }
        HttpAddress addr = ClassifyAddress(s->ask.url);
        if (addr.kind == AddressKind::Network) {
            if (HasLineBreak(s->ask.url) || s->ask.url.find(' ') != std::string::npos)
                FailSoon(s, "malformed address");
            else
                StartTransfer(s);
        } else if (addr.kind == AddressKind::Unsupported) {
            FailSoon(s, addr.error);
        } else {
            local_.push_back({s, {}});  // read on the next pump
        }
    } catch (const std::exception& e) {
        Log::Errorf("HTTP: could not start a request: {}", e.what());
        Fail(*s, "could not start the request");
        s->callback = nullptr;
    }
    return HttpRequest(s);
}

// Sets up the curl handle and adds it to the multi handle; the bytes move only when Deliver pumps.
// On either failure path the Transfer is destroyed here and the request is reported through
// FailSoon.
void HttpClient::StartTransfer(const std::shared_ptr<HttpRequestState>& s) {
    // Lives on the heap because curl keeps its address as callback data, private pointer and error
    // buffer; active_ may then grow and move its elements freely.
    auto t = std::make_unique<Transfer>();
    t->state = s;
    t->maxBytes = s->ask.maxBodyBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
        FailSoon(s, "could not create a transfer");
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, s->ask.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from the resolver: many threads
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");  // no redirect to file://
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(s->ask.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(s->ask.totalTimeout));
    if (stallTimeout_ > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);  // bytes per second
        // curl counts this in whole seconds, and 0 would switch the check off: a stall timeout of
        // 0.5 becomes 500 / 1000 = 0 and is raised to 1.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, Millis(stallTimeout_) / 1000));
    }
    // Lets curl refuse early when the declared length is too big; OnBody enforces the same limit
    // on what arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    std::string agent = "Brindle/" + Application::version();
    curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());  // curl copies option strings

    for (auto& [name, value] : s->ask.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    // Asks for the rest of a partial file. With If-Range the server sends the whole file when its
    // version has changed, and ChooseSink then starts again from byte 0.
    if (!s->ask.saveTo.empty() && s->ask.resumeFrom > 0) {
        const std::string range = "Range: bytes=" + std::to_string(s->ask.resumeFrom) + "-";
        t->headers = curl_slist_append(t->headers, range.c_str());
        if (!s->ask.ifRange.empty())
            t->headers = curl_slist_append(t->headers, ("If-Range: " + s->ask.ifRange).c_str());
    }
    if (s->ask.method == HttpMethod::Post) {
        // The body is copied into curl at once, so the caller's string may go away.
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size must be set before the copy, or curl would measure the body as a C string and
        // stop at its first NUL.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(s->ask.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, s->ask.body.data());
        // No "Expect: 100-continue" round trip before bodies over 1 KiB.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    // Set once the list is complete. curl does not copy it, so it stays with the Transfer until
    // the handle is gone.
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        FailSoon(s, "could not queue the transfer");
        return;
    }
    Log::Debugf("HTTP {} started", Describe(*s));
    active_.push_back(std::move(t));
    // Makes the next pump call curl_multi_perform without asking whether there is anything to do.
    started_ = true;
}

// Turns curl's result into the request's final state; it runs after the handle has left the multi
// handle. An answer with an error status still counts as an answer and keeps its body, while a
// failed transfer loses it.
void HttpClient::FinishTransfer(Transfer& t, int curlCode) {
    HttpRequestState& s = *t.state;
    if (s.done) return;  // aborted meanwhile
    // An answer is not a success until its file is flushed, so a failure there is handled as a
    // write error from curl.
    if (curlCode == CURLE_OK && !t.CloseSink()) curlCode = CURLE_WRITE_ERROR;
    if (t.fd >= 0) {
        ::close(t.fd);  // a transfer cut short: what arrived stays for a resume
        t.fd = -1;
    }
    if (curlCode == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        s.status = code;
        // Everything below 400 is Ok, a 304 included, so callers who care must look at the status.
        if (code >= 400) {
            s.outcome = HttpOutcome::HttpStatusError;
            s.error = "HTTP " + std::to_string(code);
        } else {
            s.outcome = HttpOutcome::Ok;
        }
        s.done = true;
        Log::Debugf("HTTP {} answered {} ({} bytes)", Describe(s), code, s.body.size());
        return;
    }
    // The client's own reasons come first: when OnBody stops a transfer, curl's text speaks only
    // of a failed write.
    std::string why = t.tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED
                          ? "answer larger than " + std::to_string(t.maxBytes) + " bytes"
                      : !t.sinkError.empty() ? t.sinkError
                      : t.errbuf[0]          ? std::string(t.errbuf)
                                             : std::string(curl_easy_strerror(CURLcode(curlCode)));
    s.body.clear();
    Fail(s, why, FailureOf(t.easy, curlCode));
    Log::Debugf("HTTP {} failed: {}", Describe(s), s.error);
}

void HttpClient::FailSoon(const std::shared_ptr<HttpRequestState>& s, std::string error) {
    local_.push_back({s, std::move(error)});
}

// Completes a queued early failure or reads a local file, in one go inside the pump, so a large
// file holds the pump up.
void HttpClient::FinishLocal(LocalJob& job) {
    HttpRequestState& s = *job.state;
    // Deliver still moves the job to finished_, where the cleared callback makes it a no-op.
    if (s.done) return;  // aborted
    if (!job.error.empty()) {
        Fail(s, job.error);
        Log::Debugf("HTTP {} failed: {}", Describe(s), s.error);
        return;
    }
    HttpAddress addr = ClassifyAddress(s.ask.url);
    if (!Files::IsFile(addr.path)) {
        Fail(s, "no such file: " + addr.path);
        return;
    }
    auto size = Files::Size(addr.path);
    // Checked before reading, so an oversized file is not loaded into memory.
    if (size && *size > s.ask.maxBodyBytes) {
        Fail(s, "file larger than " + std::to_string(s.ask.maxBodyBytes) + " bytes");
        return;
    }
    auto bytes = Files::ReadBytes(addr.path);
    if (!bytes) {
        Fail(s, "could not read file: " + addr.path);
        return;
    }
    s.received = bytes->size();
    s.expected = static_cast<int64_t>(bytes->size());
    if (!s.ask.saveTo.empty()) {
        if (!Files::WriteBytes(s.ask.saveTo, *bytes)) {
            Fail(s, "cannot write " + s.ask.saveTo);
            return;
        }
    } else {
        s.body.assign(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
    // A file read reports 200, so callers can treat it like a network answer.
    s.status = 200;
    s.outcome = HttpOutcome::Ok;
    s.done = true;
}

// Removing a handle from the multi handle must come before erasing its Transfer, whose destructor
// frees it. The states are already marked done by Abort, so they are not put into finished_.
void HttpClient::ReapAborted() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::erase_if(active_, [multi](const std::unique_ptr<Transfer>& t) {
        if (!t->state->abortRequested) return false;
        curl_multi_remove_handle(multi, t->easy);
        return true;
    });
}

// curl_multi_perform visits every transfer and polls each socket on its own; on a quiet frame
// one poll over all sockets (curl_multi_wait with no wait) and a look at curl's next timer tell
// that nothing is to be done, for a fraction of the cost. New transfers always need a perform
// to get going.
bool HttpClient::NeedsPerform(void* multiHandle) {
    auto* multi = static_cast<CURLM*>(multiHandle);
    if (started_) return true;
    long timeoutMs = -1;
    // 0 means a timer is due now and -1 that none is set. A positive value, say 20, leaves the
    // decision to the sockets. Failing calls answer true, which costs at most one needless
    // perform.
    if (curl_multi_timeout(multi, &timeoutMs) != CURLM_OK || timeoutMs == 0) return true;
    int ready = 0;
    if (curl_multi_wait(multi, nullptr, 0, 0, &ready) != CURLM_OK) return true;
    return ready > 0;
}

// One pump: reap, local jobs, curl, callbacks. A request finishes here at the earliest on the
// first call after its Send, unless it was aborted or failed at once.
void HttpClient::Deliver() {
    if (shutDown_) return;
    try {
        ReapAborted();
        // The batch is taken off the member; clear() then brings the moved-from vector into a
        // known empty state.
        auto local = std::move(local_);
        local_.clear();
        for (auto& job : local) {
            FinishLocal(job);
            finished_.push_back(job.state);
        }
        if (multi_ && !active_.empty()) {
            auto* multi = static_cast<CURLM*>(multi_);
            if (NeedsPerform(multi)) {
                int running = 0;
                curl_multi_perform(multi, &running);
                started_ = false;
            }
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Read before the handle is removed, because curl_multi_remove_handle makes msg
                // invalid.
                int code = msg->data.result;
                curl_multi_remove_handle(multi, msg->easy_handle);
                auto it =
                    std::find_if(active_.begin(), active_.end(),
                                 [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
                if (it == active_.end()) continue;
                FinishTransfer(**it, code);
                // The state is passed on before the erase destroys the Transfer that refers to it.
                finished_.push_back((*it)->state);
                active_.erase(it);
            }
        }
    } catch (const std::exception& e) {
        Log::Errorf("HTTP: pump failed: {}", e.what());
    }

    // Callbacks last, so one that starts a new request cannot disturb this pump.
    auto finished = std::move(finished_);
    finished_.clear();
    for (auto& s : finished) {
        // Moved out so that it runs at most once, and so that a callback which captured its own
        // request does not keep the state alive in a cycle.
        HttpCallback cb = std::move(s->callback);
        s->callback = nullptr;
        // Checked just before each call, since an earlier callback in this loop may have aborted
        // this request or destroyed its owner.
        if (!cb || s->abortRequested || !s->owner.Alive()) continue;
        try {
            cb(HttpRequest(s));
        } catch (const std::exception& e) {
            Log::Errorf("HTTP callback for {} threw: {}", Describe(*s), e.what());
        } catch (...) {
            Log::Errorf("HTTP callback for {} threw", Describe(*s));
        }
    }
}

// Ends all open requests without running their callbacks, so waits on them are released. Later
// calls return at once, which lets the destructor call it again.
void HttpClient::Shutdown() {
    if (shutDown_) return;
    // Set first: from here on Send refuses new work and Deliver does nothing.
    shutDown_ = true;
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : active_) {
        if (multi) curl_multi_remove_handle(multi, t->easy);
        t->state->callback = nullptr;
        if (!t->state->done) Fail(*t->state, "the HTTP client shut down");
    }
    // Frees the easy handles while the multi handle still exists; curl wants them removed and
    // cleaned up before curl_multi_cleanup.
    active_.clear();
    for (auto& job : local_) finished_.push_back(job.state);
    local_.clear();
    for (auto& s : finished_) {
        s->callback = nullptr;
        // Requests that already have a result keep it; only unfinished ones are failed.
        if (!s->done) Fail(*s, "the HTTP client shut down");
    }
    finished_.clear();
    if (multi) curl_multi_cleanup(multi);
    multi_ = nullptr;
}

}  // namespace engine
