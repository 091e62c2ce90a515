// The HTTP client's frame pump (one curl_multi_perform plus the callbacks of whatever finished)
// with 20 requests in flight against a loopback server that holds each reply for a while.
// Target: a pump costs at most 0.2 ms, so downloads never cost the game a frame.
//
// Only the pump is timed (manual time); topping the requests back up to 20 happens outside.
// Counters: p99_us and max_us are the slowest pumps (where replies arrive and callbacks run),
// replies_per_pump how many requests finished per pump on average.
//
// The server: by default a small poll() server in this file (the benchmark program links only
// the game). Built with -DBRINDLE_BENCH_HTTPLIB and linked with cpp-httplib, the same benchmark
// runs against cpp-httplib instead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/testing/Harness.h"

#ifdef BRINDLE_BENCH_HTTPLIB
#include <httplib.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kInFlight = 20;
const std::string kBody(2048, 'x');  // bytes per reply: a small JSON answer

#ifdef BRINDLE_BENCH_HTTPLIB
class DelayServer {
public:
    explicit DelayServer(int delayMs) {
        server_.Get("/song", [delayMs](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            res.set_content(kBody, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~DelayServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};
#else
// Answers every GET after delayMs with kBody, keeping connections alive.
class DelayServer {
public:
    explicit DelayServer(int delayMs) : delay_(std::chrono::milliseconds(delayMs)) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 128);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        pipe(wake_);
        thread_ = std::thread([this] { Run(); });
    }
    ~DelayServer() {
        stop_ = true;
        (void)!write(wake_[1], "x", 1);
        thread_.join();
        for (auto& [fd, c] : conns_) close(fd);
        close(listen_);
        close(wake_[0]);
        close(wake_[1]);
    }
    int port() const { return port_; }

private:
    struct Conn {
        std::string in;
        std::vector<Clock::time_point> due;  // replies owed, in request order
    };
    void Run() {
        const std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
            "Content-Length: " +
            std::to_string(kBody.size()) + "\r\n\r\n" + kBody;
        while (!stop_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            auto next = Clock::time_point::max();
            for (auto& [fd, c] : conns_) {
                fds.push_back({fd, POLLIN, 0});
                for (auto t : c.due) next = std::min(next, t);
            }
            int timeout = -1;
            if (next != Clock::time_point::max()) {
                auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
                timeout = static_cast<int>(std::max<int64_t>(0, ms.count()));
            }
            poll(fds.data(), fds.size(), timeout);
            if (fds[0].revents & POLLIN) {
                int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) conns_[fd] = {};
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[4096];
                ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n <= 0) {
                    close(fds[i].fd);
                    conns_.erase(fds[i].fd);
                    continue;
                }
                Conn& c = conns_[fds[i].fd];
                c.in.append(buf, static_cast<size_t>(n));
                size_t end;
                while ((end = c.in.find("\r\n\r\n")) != std::string::npos) {
                    c.in.erase(0, end + 4);  // GETs only: no body follows the headers
                    c.due.push_back(Clock::now() + delay_);
                }
            }
            auto now = Clock::now();
            for (auto& [fd, c] : conns_) {
                while (!c.due.empty() && c.due.front() <= now) {
                    (void)!write(fd, reply.data(), reply.size());
                    c.due.erase(c.due.begin());
                }
            }
        }
    }
    std::chrono::milliseconds delay_;
    int listen_ = -1, port_ = 0, wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::map<int, Conn> conns_;
    std::thread thread_;
};
#endif

// Runs the pump `state` times with 20 requests kept in flight, timing only the pump. With
// framePaced, pumps are a frame apart (60 per second of real time), as in the game.
void RunPumps(benchmark::State& state, bool framePaced) {
    engine::Harness h;
    engine::HttpClient& http = engine::HttpClient::Get();
    DelayServer server(static_cast<int>(state.range(0)));
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/song";
    int done = 0;
    auto topUp = [&] {
        while (http.InFlight() < kInFlight)
            http.GetText(url, [&](const engine::HttpRequest& r) {
                if (r.outcome() == engine::HttpOutcome::Ok) ++done;
            });
    };
    topUp();
    std::vector<double> pumps;
    pumps.reserve(1 << 20);
    auto nextFrame = Clock::now();
    for (auto _ : state) {
        if (framePaced) {
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
        auto t0 = Clock::now();
        http.Deliver();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        if (pumps.size() < pumps.capacity()) pumps.push_back(s);
        topUp();
    }
    std::sort(pumps.begin(), pumps.end());
    if (!pumps.empty()) {
        state.counters["p99_us"] = pumps[pumps.size() * 99 / 100] * 1e6;
        state.counters["max_us"] = pumps.back() * 1e6;
    }
    state.counters["replies_per_pump"] = static_cast<double>(done) / pumps.size();
    h.engine().Shutdown();
}

// The game's case: one pump per frame; the server holds each reply 100 ms (about 3 replies
// arrive per frame) or 1 s.
void BM_HttpFramePump20InFlight(benchmark::State& state) {
    RunPumps(state, true);
}
BENCHMARK(BM_HttpFramePump20InFlight)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(600);

// Stress: pumps back to back while the server answers at once, so most pumps deliver several
// replies and run their callbacks.
void BM_HttpBusyPump20InFlight(benchmark::State& state) {
    RunPumps(state, false);
}
BENCHMARK(BM_HttpBusyPump20InFlight)->Arg(0)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
