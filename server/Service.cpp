/*
 * Builds the HTTP server from the config, the store and the media folder, and connects its routes
 * to them. Create does all the set-up that can fail and binds the socket; Run then blocks while a
 * bounded pool of threads serves connections, and Stop, called from another thread, waits for Run
 * to finish. A callback request goes to Callback and its Reply is copied into the response. A
 * media request goes through OpenMedia and the header parsers, and its bytes are streamed from the
 * open file. Run and Stop share three flags under one mutex.
 */
#include "server/Service.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <deque>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/IdCheck.h"
#include "server/Media.h"
#include "server/SqliteStore.h"

namespace backend {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int LISTEN_BACKLOG = 1024;  // connections the kernel holds before we accept them

// When the request being served on this thread started (set before routing, read by the log).
thread_local Clock::time_point t_requestStart{};

// httplib's pool with a bounded queue: when `queue` connections already wait for a thread, the
// accepting thread waits too, and new connections stay in the kernel's backlog.
class BoundedPool final : public httplib::TaskQueue {
public:
    // Both counts are raised to at least 1: without a thread no job would run, and with a limit of
    // 0 enqueue would wait forever. The threads start in the constructor's body, when the mutex,
    // the conditions and the queue they use already exist.
    BoundedPool(int threads, int queue) : limit_(static_cast<size_t>(std::max(1, queue))) {
        for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Work(); });
    }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        // This wait blocks httplib's accepting thread, which is what holds further connections
        // back.
        roomLeft_.wait(lock, [&] { return jobs_.size() < limit_; });
        jobs_.push_back(std::move(fn));
        lock.unlock();
        work_.notify_one();
    }
    void shutdown() override {
        {
            // The flag is set under the lock so that a worker between testing its condition and
            // going to sleep cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            shutdown_ = true;
        }
        work_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return !jobs_.empty() || shutdown_; });
                // Shutdown alone does not end a worker: jobs already queued are taken and run
                // first, and shutdown's join waits for them.
                if (jobs_.empty()) return;  // shutting down and nothing left to serve
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // A slot came free when the job left the queue, so the accepting thread can go on
            // while the job still runs. The job runs outside the lock, or the pool would serve one
            // connection at a time.
            roomLeft_.notify_one();
            fn();
        }
    }
    const size_t limit_;
    std::mutex mutex_;
    std::condition_variable work_, roomLeft_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool shutdown_ = false;
};

void Apply(const Reply& r, httplib::Response& res) {
    res.status = r.status;
    if (!r.error.empty()) res.set_header("X-Error", r.error);
    // An empty 200 still gets its content type; an empty reply with another status is left without
    // content.
    if (!r.body.empty() || r.status == 200) res.set_content(r.body, r.contentType.c_str());
}

}  // namespace

std::string MaskTarget(std::string_view target) {
    target = target.substr(0, target.find('?'));
    std::string path(target);
    constexpr std::string_view PREFIX = "/callback/";
    if (target.substr(0, PREFIX.size()) == PREFIX) {
        // /callback/<key>/<credential>/<secret>[/...]: everything from the third part on goes.
        size_t at = PREFIX.size();
        for (int part = 0; part < 2 && at != std::string_view::npos; ++part) {
            at = target.find('/', at);
            if (at != std::string_view::npos) ++at;
        }
        if (at != std::string_view::npos) path = std::string(target.substr(0, at)) + "***";
    }
    std::string quoted = engine::QuoteIdForLog(path);  // escapes and bounds it
    // Drops the opening quote and the last one, and keeps any text that follows the last.
    return quoted.substr(1, quoted.rfind('"') - 1) + quoted.substr(quoted.rfind('"') + 1);
}

Service::~Service() {
    if (mediaFd_ >= 0) ::close(mediaFd_);
}

std::string Service::Address() const {
    // An IPv6 host needs brackets to keep its colons apart from the port's: "::1" with port 8787
    // gives "[::1]:8787".
    std::string host =
        options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
    return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

// Each early return destroys the half-built Service, which releases what it had opened so far. The
// order matters: the store must exist before Callback refers to it, and the routes are in place
// before the socket is bound.
std::unique_ptr<Service> Service::Create(const ServiceOptions& options, std::string& error) {
    std::unique_ptr<Service> s(new Service());
    s->options_ = options;
    auto config = LoadConfig(options.dataDir, error);
    if (!config) return nullptr;
    s->config_ = *config;
    // Registered as soon as the config is loaded, ahead of the steps and requests that may write
    // to the log.
    engine::Log::AddSecret(s->config_.credentialSecret);

    const std::string mediaDir = options.dataDir + "/" + MEDIA_DIR;
    ::mkdir(mediaDir.c_str(), 0755);
    // The result of mkdir is not looked at, since the folder usually exists already; whether it
    // can be opened as a directory is what counts.
    s->mediaFd_ = ::open(mediaDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s->mediaFd_ < 0) {
        error = "cannot open the media folder " + mediaDir;
        return nullptr;
    }
    // The store opens one read connection per serving thread, so a thread that borrows one at a
    // time finds one free.
    s->store_ = SqliteStore::Open(options.dataDir + "/" + STORE_FILE, options.threads, error);
    if (!s->store_) return nullptr;
    s->callback_ = std::make_unique<Callback>(*s->store_, s->config_);

    // The certificate and the key fall back to the config separately, so one may come from the
    // options and the other from the file.
    const std::string cert = options.tlsCert.empty() ? s->config_.tlsCert : options.tlsCert;
    const std::string key = options.tlsKey.empty() ? s->config_.tlsKey : options.tlsKey;
    // True when exactly one of the two is set; both empty means plain HTTP.
    if (cert.empty() != key.empty()) {
        error = "TLS needs both a certificate and a key";
        return nullptr;
    }
    if (!cert.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!tls->is_valid()) {
            error = "cannot use the TLS certificate " + cert + " with the key " + key;
            return nullptr;
        }
        s->http_ = std::move(tls);
        s->tls_ = true;
    } else {
        s->http_ = std::make_unique<httplib::Server>();
    }
    auto& http = *s->http_;
    const int threads = options.threads, queue = options.queue;
    // httplib calls this when it starts to listen and then owns the pool. That happens in Run,
    // after this function has returned, so the two numbers are captured by value.
    http.new_task_queue = [threads, queue] { return new BoundedPool(threads, queue); };
    http.set_payload_max_length(MAX_BODY_BYTES);
    http.set_read_timeout(options.readTimeoutSeconds, 0);
    http.set_write_timeout(options.writeTimeoutSeconds, 0);
    // A kept-alive connection holds its pool thread while it is idle, so this time-out bounds how
    // long a quiet client keeps others waiting.
    http.set_keep_alive_timeout(options.keepAliveSeconds);
    http.set_keep_alive_max_count(1000);
    http.set_tcp_nodelay(true);
    // The library listens with a backlog of 5, which drops connections under any burst (a
    // client then waits a second for its SYN to be sent again): note the socket and listen again
    // with a real backlog once it is bound.
    int listenFd = -1;
    // Setting this callback replaces httplib's own socket options. SO_REUSEADDR lets a restarted
    // service bind while old connections are still in TIME_WAIT. The lambda refers to a local
    // variable, so the bind has to happen before Create returns.
    http.set_socket_options([&listenFd](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd = sock;
    });
    s->Routes();

    if (options.port == 0) {
        s->port_ = http.bind_to_any_port(options.host);
    } else {
        s->port_ = http.bind_to_port(options.host, options.port) ? options.port : -1;
    }
    if (s->port_ <= 0) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return nullptr;
    }
    // A second listen on a listening socket changes its backlog; the kernel may cap the number at
    // its own limit.
    if (listenFd >= 0) ::listen(listenFd, LISTEN_BACKLOG);
    return s;
}

void Service::Routes() {
    auto& http = *http_;
    // Unhandled tells httplib to go on to the routes; the handler only notes the start.
    http.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        t_requestStart = Clock::now();
        if (options_.onRequestStarted) options_.onRequestStarted();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (options_.logRequests) {
        http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::string ms = "-";
            if (t_requestStart != Clock::time_point{}) {
                const double d =
                    std::chrono::duration<double, std::milli>(Clock::now() - t_requestStart)
                        .count();
                ms = fmt::format("{:.2f}", d);
                // Pool threads serve many requests. Clearing the time makes a request that never
                // reached the pre-routing handler show "-" and not the time since an earlier one.
                t_requestStart = {};
            }
            const std::string why = res.get_header_value("X-Error");
            engine::Log::Infof("{} {} {} {} ms{}", req.method, MaskTarget(req.target), res.status,
                               ms, why.empty() ? "" : " (" + why + ")");
        });
    }
    // Reached when a handler throws, as the store does with StoreError. The reason goes to the log
    // only; the client gets a bare 500, and anything already put in the body is dropped.
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "unknown error";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            engine::Log::Errorf("{} {}: {}", req.method, MaskTarget(req.target), what);
            res.status = 500;
            res.body.clear();
            res.set_header("X-Error", "internal error");
        });

    const std::string fallback = Address();
    http.Post(R"(/callback/([^/]+)/([^/]+)/([^/]+))",
              [this, fallback](const httplib::Request& req, httplib::Response& res) {
                  const std::string base = PublicBase(req.get_header_value("Host"), tls_, fallback);
                  Apply(callback_->Handle(req.matches[1].str(), req.matches[2].str(),
                                          req.matches[3].str(), req.body, base),
                        res);
              });

    http.Get(R"(/media/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        // Ranges are answered here, exactly; httplib must not slice the reply a second time.
        const_cast<httplib::Request&>(req).ranges.clear();
        // The raw target is used and not httplib's decoded path, because OpenMedia refuses percent
        // signs and has to see the name as it was sent.
        std::string_view target = req.target;
        target = target.substr(0, target.find('?'));
        target.remove_prefix(std::string_view("/media/").size());
        std::shared_ptr<MediaFile> file;
        switch (OpenMedia(mediaFd_, target, file)) {
            case MediaStatus::BadName:
                res.status = 400;
                res.set_header("X-Error", "not a media name");
                return;
            case MediaStatus::NotFound:
                res.status = 404;
                return;
            case MediaStatus::Ok:
                break;
        }
        // Set before the checks below, so a 304 and a 416 carry the tag as well.
        res.set_header("ETag", file->etag);
        res.set_header("Accept-Ranges", "bytes");
        res.set_header("Cache-Control", "public, max-age=86400");
        if (req.has_header("If-None-Match") &&
            EtagMatches(req.get_header_value("If-None-Match"), file->etag)) {
            res.status = 304;
            return;
        }
        ByteRange range{0, file->size ? file->size - 1 : 0};
        RangeKind kind = RangeKind::Whole;
        // If-Range must equal the tag exactly. A date, a weak tag or the tag of an older file
        // turns the range off, so the client gets the whole new file and does not join pieces of
        // two versions.
        const bool rangeApplies =
            !req.has_header("If-Range") || req.get_header_value("If-Range") == file->etag;
        if (req.has_header("Range") && rangeApplies)
            kind = ParseRange(req.get_header_value("Range"), file->size, range);
        if (kind == RangeKind::Unsatisfiable) {
            res.status = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(file->size));
            return;
        }
        uint64_t length = file->size;
        res.status = 200;
        if (kind == RangeKind::Part) {
            // Both ends are inclusive: bytes 200 to 499 of 1000 make a length of 300 and the
            // header "bytes 200-499/1000".
            length = range.last - range.first + 1;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                std::to_string(range.last) + "/" +
                                                std::to_string(file->size));
        }
        // Only an empty file gets here with no bytes, since a Part range holds at least one.
        if (length == 0) {
            res.set_content("", file->contentType.c_str());
            return;
        }
        const uint64_t first = range.first;
        // The lambda shares ownership of `file`, which keeps the descriptor open after this
        // handler returns. httplib calls it until `length` bytes are sent, and `offset` counts
        // from the start of the range: with `first` 200 and `offset` 65536 the read begins at
        // 65736.
        res.set_content_provider(
            static_cast<size_t>(length), file->contentType.c_str(),
            [file, first](size_t offset, size_t want, httplib::DataSink& sink) {
                char buf[64 * 1024];
                const size_t n = std::min(want, sizeof buf);
                const ssize_t got = ::pread(file->fd, buf, n, static_cast<off_t>(first + offset));
                if (got <= 0) return false;  // the file shrank under us: end the reply
                return sink.write(buf, static_cast<size_t>(got));
            });
    });
}

bool Service::Run() {
    {
        std::lock_guard lock(mutex_);
        // Stop came first: the server is never started, and this counts as success.
        if (stopRequested_) {
            finished_ = true;
            done_.notify_all();
            return true;
        }
        running_ = true;
    }
    // The lock is not held while serving, or Stop could not set its flag or look at the server.
    const bool ok = http_->listen_after_bind();
    std::lock_guard lock(mutex_);
    finished_ = true;
    done_.notify_all();
    return ok;
}

void Service::Stop() {
    std::unique_lock lock(mutex_);
    stopRequested_ = true;
    // Run() may be between its check and httplib's start: wait until httplib runs, stop it once
    // (it must not be stopped twice), then wait for Run() to return.
    bool stopped = false;
    // If Run has not begun, `running_` is false and this returns at once; the request stays
    // recorded for Run to find. The wait below gives up the lock so that Run can set `finished_`,
    // and its 20 ms limit is there because nothing signals the moment httplib starts.
    while (running_ && !finished_) {
        if (!stopped && http_->is_running()) {
            http_->stop();
            stopped = true;
        }
        done_.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished_; });
    }
}

}  // namespace backend
