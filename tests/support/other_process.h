#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace penlark::test {

// Starts `body` in a process of its own; wait() returns its exit code.
class OtherProcess {
public:
    explicit OtherProcess(const std::function<void()>& body) : pid_(::fork())
    {
        if (pid_ == 0) {
            body();
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        }
    }
    int wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_;
};

} // namespace penlark::test
