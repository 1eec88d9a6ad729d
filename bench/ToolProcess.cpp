/*
 * Starts other programs for the benchmarks, either through the shell or directly with posix_spawnp
 * and wait4, and reduces the wait status to an exit code or -1.
 */
#include "ToolProcess.h"

#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

int runTool(const std::string& arguments)
{
    // The shell reports a program it cannot start as status 126 or 127, so such a failure comes
    // back as a positive number, not as -1.
    const std::string command = "'" OSKAVAL_BENCH_TOOL "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int spawnQuietly(const std::vector<std::string>& argv, struct rusage* usage)
{
    // These pointers borrow the characters of argv's strings, which must stay unchanged until the
    // spawn returns.
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage ignored {};
    // The order matters: wait4 runs only after a successful spawn, and status is read only once
    // this child has been reaped.
    if (spawned != 0 || ::wait4(child, &status, 0, usage ? usage : &ignored) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace bench
