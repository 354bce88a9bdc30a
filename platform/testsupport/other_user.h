// Parts of a test run as another user, to see what file modes mean to an
// ordinary user: root may read and write every file whatever its mode. Only
// root can become another user; a test run by an ordinary user is one
// already.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct UserId {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // the supplementary groups
};

// Ids no account of a test machine uses, for files of "other users".
inline const UserId kAna{61001, 61001, {61000}};
inline const UserId kBen{61002, 61002, {61000}};
inline constexpr gid_t kTeam = 61000;

// Whether this process may become another user (it runs as root).
bool canBecomeAnotherUser();

// Runs `part` in a child process that has become `user` and returns what
// `part` returns. When the child cannot become the user, throws, or ends
// otherwise, the text says so.
std::string runAs(const UserId& user, const std::function<std::string()>& part);

// Runs `part` as an ordinary user: `user` when this process is root, else
// this process itself.
std::string runAsOrdinaryUser(const UserId& user, const std::function<std::string()>& part);

}  // namespace testsupport
