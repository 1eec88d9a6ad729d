// A host of the C interface that returns from main while its threads query:
// four detached threads list the update folder named on the command line and
// look an offering up, over and over; main returns as soon as each has
// finished one round, so that the process exits under their queries. Only
// <oskaval_c.h> is included. Exits 0, unless the exit itself fails (which is
// what the test looks for); 2 when the arguments are wrong or the folder is
// refused.
#include <oskaval_c.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Globals, not main's locals: the threads run on after main has returned.
std::atomic<int> g_roundsDone{0};

void query()
{
    for (bool first = true;; first = false) {
        oskaval_offerings* list = nullptr;
        if (oskaval_list(&list) == OSKAVAL_SUCCESS)
            oskaval_offerings_free(list);
        unsigned version = 0;
        oskaval_lookup("3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38", nullptr, &version);
        if (first)
            g_roundsDone.fetch_add(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || oskaval_set_var_path(argv[1]) != OSKAVAL_SUCCESS) {
        std::fputs("usage: c_exiting_host VAR_PATH\n", stderr);
        return 2;
    }
    constexpr int kThreads = 4;
    for (int t = 0; t < kThreads; ++t)
        std::thread(query).detach();
    while (g_roundsDone.load() < kThreads)
        std::this_thread::yield();
    return 0;
}
