// A host of the C++ interface that returns from main while its threads
// query: four detached threads list the update folder named on the command
// line and look an offering up, over and over; main returns as soon as
// each has finished one round, so that the process exits under their queries.
// With "fork" after the folder (POSIX), main first forks a child that returns
// from main at once, holding none of the threads, and waits for it.
// Exits 0, unless the exit itself fails (which is what the test looks for),
// or with the child's status when that is not 0; 2 when the arguments are
// wrong.
#include <ConfigurationManager.h>
#include <Oskaval.h>
#include <ServiceOfferingEntity.h>
#include <Singleton.h>
#include <UUId.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

// Globals, not main's locals: the threads run on after main has returned.
std::atomic<int> g_roundsDone{0};

void query()
{
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    for (bool first = true;; first = false) {
        catalogue->getServiceOfferings();
        ServiceOfferingEntity entity;
        catalogue->getServiceOfferingEntity(UUId("3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38"), entity);
        if (first)
            g_roundsDone.fetch_add(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool forking = argc == 3 && std::string(argv[2]) == "fork";
    if (argc != 2 && !forking) {
        std::fputs("usage: exiting_host VAR_PATH [fork]\n", stderr);
        return 2;
    }
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", argv[1]);
    constexpr int kThreads = 4;
    for (int t = 0; t < kThreads; ++t)
        std::thread(query).detach();
    while (g_roundsDone.load() < kThreads)
        std::this_thread::yield();
#ifndef _WIN32
    if (forking) {
        const pid_t child = fork();
        if (child == 0) {
#ifdef __linux__
            // A child that hangs goes with the host the test ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
            return 0;
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child)
            return 3;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return 4;
    }
#endif
    return 0;
}
