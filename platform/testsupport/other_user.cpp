#include "testsupport/other_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace testsupport {

bool canBecomeAnotherUser() { return ::geteuid() == 0; }

std::string runAs(const UserId& user, const std::function<std::string()>& part) {
    int channel[2];
    if (::pipe(channel) != 0) return std::string("no pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::string("no child: ") + std::strerror(errno);
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string said;
        if (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setgid(user.gid) != 0 ||
            ::setuid(user.uid) != 0) {
            said = std::string("cannot become user ") + std::to_string(user.uid) + ": " + std::strerror(errno);
        } else {
            try {
                said = part();
            } catch (const std::exception& e) {
                said = std::string("exception: ") + e.what();
            }
        }
        for (std::size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(channel[1], said.data() + done, said.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string heard;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        heard.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return heard + " (the child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return heard;
}

std::string runAsOrdinaryUser(const UserId& user, const std::function<std::string()>& part) {
    return canBecomeAnotherUser() ? runAs(user, part) : part();
}

}  // namespace testsupport
