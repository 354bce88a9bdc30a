// A named pipe for tests of readers that must not wait on one, and a way to
// run such a reader so that a reader that does wait fails its test instead of
// hanging it: after the time given, the pipe gets a writer that closes at
// once, which ends any open or read waiting on it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

class Fifo {
public:
    explicit Fifo(std::string path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0600) == 0; }
    bool made() const { return made_; }
    const std::string& path() const { return path_; }

    // Runs `reader`; true when it returned within `limit` without help.
    template <typename Reader>
    bool finishesWithin(std::chrono::seconds limit, Reader reader) const {
        auto running = std::async(std::launch::async, std::move(reader));
        if (running.wait_for(limit) == std::future_status::ready) {
            running.get();
            return true;
        }
        while (running.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
        return false;
    }

private:
    std::string path_;
    bool made_ = false;
};
