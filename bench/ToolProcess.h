// ToolProcess.h - the built tool and other programs run as whole processes,
// for the benchmarks that time them or read their peak memory.
//
// Each call starts one child with its output sent to /dev/null and waits for
// it. POSIX only.
//
// Threads: any; a call waits for its own child only.
#pragma once

#include <string>
#include <vector>

struct rusage;

namespace bench {

// Runs the built tool with `arguments` (already quoted for the shell).
// Returns its exit status, or -1 when it did not exit.
int runTool(const std::string& arguments);

// Runs `argv` directly, no shell (argv[0] looked up in PATH), and stores the
// child's resource use in `usage` when given. Returns its exit status, or -1
// when it did not start or did not exit.
int spawnQuietly(const std::vector<std::string>& argv, struct rusage* usage = nullptr);

}  // namespace bench
