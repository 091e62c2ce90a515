#pragma once
// Bytes to 127.0.0.1:port and back, exactly as written: for request targets an HTTP client
// library would tidy up, and for requests that are not HTTP at all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace backend::test {

class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval tv{10, 0};  // a broken service fails the test instead of hanging it
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    bool Ok() const { return fd_ >= 0; }
    bool Send(const std::string& bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(bytes.size());
    }
    // Reads one response: headers, then Content-Length bytes of body (or until the close).
    std::string ReadResponse() {
        std::string got;
        char buf[65536];
        size_t need = std::string::npos;
        while (need == std::string::npos || got.size() < need) {
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
            const size_t end = got.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                const size_t cl = got.find("Content-Length: ");
                need = end + 4 +
                       (cl != std::string::npos && cl < end ? std::stoul(got.substr(cl + 16)) : 0);
            }
        }
        return got;
    }

private:
    int fd_ = -1;
};

// Sends one request (closing the connection after it) and returns the whole response.
inline std::string RawExchange(int port, const std::string& request) {
    RawConnection c(port);
    if (!c.Send(request)) return {};
    return c.ReadResponse();
}

inline int StatusOf(const std::string& response) {
    return response.size() > 12 ? std::atoi(response.c_str() + 9) : 0;
}

}  // namespace backend::test
