#pragma once
// brindle-backend as a child process with its output in pipes: started, read line by line,
// signalled and waited for. Nothing here sleeps; reads block on the pipe.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace backend::test {

inline std::string BackendBinary() {
    return std::string(BRINDLE_BIN_DIR) + "/brindle-backend";
}

class Child {
public:
    // `env` entries ("NAME=value") are added to this process's environment.
    explicit Child(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        std::vector<std::string> all = {BackendBinary()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
        envStore.insert(envStore.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Child() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    Child(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int sig) { ::kill(pid_, sig); }
    // One line of standard output (without the newline); empty at the end of the output.
    std::string ReadLine() {
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }
    // Waits for the end and reads the rest of both outputs; returns the wait status.
    int Wait() {
        if (!waited_) {
            Drain(out_, stdout_);
            Drain(err_, stderr_);
            ::waitpid(pid_, &status_, 0);
            waited_ = true;
        }
        return status_;
    }
    int ExitCode() {
        const int s = Wait();
        return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    }
    bool KilledBy(int sig) {
        const int s = Wait();
        return WIFSIGNALED(s) && WTERMSIG(s) == sig;
    }
    const std::string& Stdout() const { return stdout_; }
    const std::string& Stderr() const { return stderr_; }

private:
    static void Drain(int fd, std::string& into) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    int status_ = 0;
    bool waited_ = false;
    std::string stdout_, stderr_;
};

// Runs to the end; returns the exit code (-1 when killed by a signal).
inline int RunBackend(const std::vector<std::string>& args, std::string* out = nullptr,
                      std::string* err = nullptr) {
    Child c(args);
    const int code = c.ExitCode();
    if (out) *out = c.Stdout();
    if (err) *err = c.Stderr();
    return code;
}

}  // namespace backend::test
