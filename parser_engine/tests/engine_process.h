// Runs the ksvb5p program as its caller does: one argument, no shell, no
// display, and waits for it; for the corpus test and the benchmark.
#pragma once

#include <string>
#include <vector>

namespace ksvb5p::testing {

struct EngineJob {
    std::string commandLine;  // input path "|" constants path
    std::string stderrPath;   // where the program's standard error goes
};

struct EngineRunResult {
    bool exitedNormally = false;
    int exitCode = -1;
    double seconds = 0;     // wall time from start to end
    double cpuSeconds = 0;  // user and system time of the process
    long peakMemoryKb = 0;  // largest resident set of the process
};

// Runs the jobs, at most `parallel` at a time; results in job order.
std::vector<EngineRunResult> RunEngineProcesses(const std::string& program, const std::vector<EngineJob>& jobs,
                                                int parallel);

}  // namespace ksvb5p::testing
