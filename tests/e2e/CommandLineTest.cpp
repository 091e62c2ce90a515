// The real program's answers to a command line it refuses: what reaches the terminal is quoted,
// so a newline or an escape sequence in an argument cannot forge lines or move the cursor.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct Spawned {
    int status = -1;
    std::string err;  // all it wrote to stderr
};

// brindle with exactly these arguments (no shell between), its stderr read back.
Spawned Brindle(std::vector<std::string> args) {
    Spawned r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
    const std::string program = std::string(BRINDLE_BIN_DIR) + "/brindle";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    close(fds[0]);
    return r;
}

TEST(CommandLine, ARefusedSongOrSceneIsQuotedNotEchoed) {
    for (const char* option : {"--song", "--scene"}) {
        SCOPED_TRACE(option);
        const Spawned r = Brindle({"--headless", "--frames", "1", option, "no\nsuch\x1b[2Jsong"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"no\\x0asuch\\x1b[2Jsong\""), std::string::npos) << r.err;
        // The refusal is one line of its own.
        const size_t at = r.err.find("brindle: no ");
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("such", at), r.err.find("\\x0asuch", at) + 4);
    }
}

TEST(CommandLine, ARefusedOptionValueIsShownWithoutItsControlBytes) {
    const Spawned r = Brindle({"--headless", "--difficulty", "hard\n\x1b[2Jbrindle: fine"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_NE(r.err.find("hard\\x0a\\x1b[2Jbrindle: fine"), std::string::npos) << r.err;
}

}  // namespace
