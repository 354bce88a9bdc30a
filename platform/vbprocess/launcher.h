// Starting programs: an argument vector, the program looked up on PATH when
// its name holds no "/", never a shell. Every child is reaped: a detached
// one by a thread of this process that waits for its end, a waited one by
// its starter through waitFor. The child holds none of this process's open
// files beyond standard input, output and error and those handed to it.
#pragma once

#include <sys/types.h>

#include <vector>

#include "vbfs/native_path.h"

namespace vbprocess {

// The child gets this process's descriptor `from` as its descriptor `to`.
struct HandOver {
    int from;
    int to;
};

enum class Mode {
    Detached,  // runs on its own; reaped here when it ends
    Waited,    // the starter calls waitFor until it has been reaped
};

struct Started {
    pid_t pid = 0;  // 0 when the program could not be started
    int error = 0;  // errno of the failure
    explicit operator bool() const { return pid > 0; }
};

// `argv` holds the system's own bytes: the program's name and arguments as
// it names files (callers holding suite text make them with vbfs::nativePath).
Started start(const std::vector<vbfs::NativePath>& argv, Mode mode, const std::vector<HandOver>& handOvers = {});

// Waits up to timeoutMs (negative: for as long as it takes) for a Waited
// child to end, and reaps it. True once it is gone (reaped now, with its
// wait status in *status, or before); false while it still runs.
bool waitFor(pid_t pid, int timeoutMs, int* status = nullptr);

}  // namespace vbprocess
