// A host that queries while the process ends, one way per case:
//
//   exit_case_host CASE VAR_PATH ID
//
// handler-before  an exit handler, registered before the first query, lists
//                 and looks ID up;
// handler-after   the same handler, registered after a first list and lookup;
// static          a static object's destructor does it (the object is made
//                 before main, so it goes after what the first query made);
// signal          main lists over and over until SIGALRM, whose handler calls
//                 exit(0), stops it inside the loading of a document (raised
//                 there through the suite's test hook, AlarmInsideLoad.h;
//                 no document binds then); three other threads query
//                 meanwhile;
// fork            four threads look up an absent identifier over and over
//                 (each logs a line, to a handler that takes a millisecond)
//                 while main forks twenty children one after
//                 another; each child starts a thread that queries, lists
//                 once and returns from main.
//
// walk-held       another thread lists a folder of many entries and no
//                 document over and over; main stops it with SIGUSR1, whose
//                 handler (on that thread, inside the folder walk but for a
//                 moment between listings) holds it there for a fifth of a
//                 second and then prints "step ended", and returns from main
//                 meanwhile: the exit waits for the walk, so the line comes.
// load-held       the same, held inside the loading of a document instead
//                 (through the suite's test hook, AlarmInsideLoad.h), once;
//
// The handler and the destructor print "exit query: listed N, lookup R" (the
// count of offerings and the lookup's result code). Exits 0 unless the exit
// itself fails, which is what the test looks for; fork: 5 when a child did
// not end within ten seconds (it is killed), 6 when one ended otherwise than
// with 0; 2 for wrong arguments.
#include "AlarmInsideLoad.h"
#include "ExitCaseQueries.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

const char* g_id = "";
const char kAbsentId[] = "00000000-0000-4000-8000-00000000abcd";

void reportExitQuery()
{
    const long listed = listOfferings();
    const int found = lookUp(g_id);
    std::printf("exit query: listed %ld, lookup %d\n", listed, found);
    std::fflush(stdout);
}

// Queries from its destructor when armed: made before main, it is destroyed
// after everything that the first query made.
struct QueryAtDestruction {
    bool armed = false;
    ~QueryAtDestruction()
    {
        if (armed)
            reportExitQuery();
    }
} g_queryAtDestruction;

// Used by the cases that fork or signal, which only POSIX systems run.
[[maybe_unused]] void queryForever()
{
    for (;;) {
        listOfferings();
        lookUp(g_id);
    }
}

[[maybe_unused]] void lookUpAbsentForever()
{
    for (;;)
        lookUp(kAbsentId);
}

#ifndef _WIN32
void exitOnAlarm(int) { std::exit(0); }

std::atomic<bool> g_walkerHeld{false};
std::atomic<bool> g_walkerReleased{false};

void holdWalker(int)
{
    g_walkerHeld.store(true);
    while (!g_walkerReleased.load()) {
        const timespec pause{0, 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    static const char ended[] = "step ended\n";
    const ssize_t written = write(1, ended, sizeof ended - 1);
    static_cast<void>(written);
}

int exitWhileALoadIsHeld()
{
    static std::atomic<bool> held{false};
    static std::atomic<bool> released{false};
    holdFirstLoad(held, released);
    std::thread(queryForever).detach();
    while (!held.load())
        std::this_thread::yield();
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        released.store(true);
    }).detach();
    return 0;
}

int exitWhileAWalkIsHeld()
{
    struct sigaction action {};
    action.sa_handler = holdWalker;
    sigaction(SIGUSR1, &action, nullptr);
    // Static: the walker goes on after this function (and main) returned.
    static std::atomic<bool> walking{false};
    std::thread walker([] {
        for (;;) {
            listOfferings();
            walking.store(true);
        }
    });
    while (!walking.load())
        std::this_thread::yield();
    pthread_kill(walker.native_handle(), SIGUSR1);
    walker.detach();
    while (!g_walkerHeld.load())
        std::this_thread::yield();
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        g_walkerReleased.store(true);
    }).detach();
    return 0;
}

int listUntilAlarm()
{
    for (int t = 0; t < 3; ++t)
        std::thread(queryForever).detach();
    struct sigaction action {};
    action.sa_handler = exitOnAlarm;
    sigaction(SIGALRM, &action, nullptr);
    raiseInsideLoadOnMainThread(SIGALRM);
    for (;;)
        listOfferings();
}

// Returns 0 when `child` ended with 0 within ten seconds, 5 when it did not
// end (it is killed), 6 when it ended otherwise.
int waitForChild(pid_t child)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (Clock::now() < giveUp) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 6;
        if (ended < 0)
            return 6;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return 5;
}

int forkWhileLogging()
{
    setSlowLogHandler();
    for (int t = 0; t < 4; ++t)
        std::thread(lookUpAbsentForever).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int n = 0; n < 20; ++n) {
        const pid_t child = fork();
        if (child == 0) {
            std::thread(queryForever).detach();
            listOfferings();
            lookUp(kAbsentId);
            return 0;  // from main: the child's own exit, under its own thread's queries
        }
        if (child < 0)
            return 6;
        if (const int failure = waitForChild(child))
            return failure;
    }
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || !setVarPath(argv[2])) {
        std::fputs("usage: exit_case_host CASE VAR_PATH ID\n", stderr);
        return 2;
    }
    g_id = argv[3];
    const char* const mode = argv[1];
    if (std::strcmp(mode, "handler-before") == 0) {
        std::atexit(reportExitQuery);
        listOfferings();
        lookUp(g_id);
        return 0;
    }
    if (std::strcmp(mode, "handler-after") == 0) {
        listOfferings();
        lookUp(g_id);
        std::atexit(reportExitQuery);
        return 0;
    }
    if (std::strcmp(mode, "static") == 0) {
        g_queryAtDestruction.armed = true;
        listOfferings();
        lookUp(g_id);
        return 0;
    }
#ifndef _WIN32
    if (std::strcmp(mode, "signal") == 0)
        return listUntilAlarm();
    if (std::strcmp(mode, "fork") == 0)
        return forkWhileLogging();
    if (std::strcmp(mode, "walk-held") == 0)
        return exitWhileAWalkIsHeld();
    if (std::strcmp(mode, "load-held") == 0)
        return exitWhileALoadIsHeld();
#endif
    std::fputs("exit_case_host: unknown case\n", stderr);
    return 2;
}
