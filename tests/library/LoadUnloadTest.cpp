// A host that loads libOskaval at run time, as a plug-in host would. The
// program links the suite library and the dynamic loader only, never
// libOskaval itself, and replaces the global operator new and delete
// (AllocationWatch) so that it can see what the library allocates and frees.
//
// The library's exported members are reached by their mangled names. A
// member function is called through a plain function pointer that takes the
// object as its first argument: that is how the Itanium C++ ABI passes `this`.
#include "AllocationWatch.h"

#include "LoadUnloadHost.h"
#include "SanitizerBuild.h"

#include <ConfigurationManager.h>
#include <Logger.h>
#include <ServiceOfferingEntity.h>
#include <SuiteProbe.h>
#include <UUId.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#ifdef OSKAVAL_TEST_ASAN
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class Oskaval;

namespace {

namespace fs = std::filesystem;
using namespace load_unload;

using InstanceFunction = Oskaval* (*)();
using GetEntityFunction = int (*)(Oskaval*, const UUId&, ServiceOfferingEntity&);

// True when the library is mapped in the process right now.
bool isLoaded()
{
    void* handle = dlopen(OSKAVAL_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

void* doNothing(void*) { return nullptr; }

// Starts a few threads that end at once, and waits for all of them. Plain
// POSIX threads in a fixed array: this allocates nothing through operator new.
void startAndEndThreads()
{
    std::array<pthread_t, 4> threads;
    for (pthread_t& thread : threads)
        ASSERT_EQ(pthread_create(&thread, nullptr, &doNothing, nullptr), 0);
    for (pthread_t& thread : threads)
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

// The host's fixture: nothing of the library is loaded when a test starts.
class LoadUnload : public LoadUnloadHost {
protected:
    void SetUp() override
    {
        LoadUnloadHost::SetUp();
        ASSERT_FALSE(isLoaded());
    }

    template <class T>
    T symbol(void* handle, const char* name)
    {
        void* address = dlsym(handle, name);
        EXPECT_NE(address, nullptr) << name << ": " << dlerror();
        return reinterpret_cast<T>(address);
    }
};

TEST_F(LoadUnload, LoadingAndUnloadingAsksNothingOfTheHost)
{
    const std::string before = describe(suite_probe::counts());
    const long allocations = allocation_watch::allocationCount();
    void* handle = dlopen(OSKAVAL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // Loading builds the mutex and nothing else: no allocation, no call into
    // the suite.
    EXPECT_EQ(allocation_watch::allocationCount(), allocations);
    EXPECT_EQ(describe(suite_probe::counts()), before);

    auto* instance = symbol<std::atomic<Oskaval*>*>(handle, kInstancePointer);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->load(), nullptr);
    EXPECT_NE(symbol<void*>(handle, kMutex), nullptr);

    startAndEndThreads();

    EXPECT_EQ(dlclose(handle), 0) << dlerror();
    EXPECT_FALSE(isLoaded()) << "dlclose left the library mapped";
    EXPECT_EQ(describe(suite_probe::counts()), before);
    EXPECT_TRUE(lines().empty());
}

TEST_F(LoadUnload, UnloadingAfterAQueryLeavesTheManagerAlive)
{
    void* handle = dlopen(OSKAVAL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto* instancePointer = symbol<std::atomic<Oskaval*>*>(handle, kInstancePointer);
    auto instance = symbol<InstanceFunction>(handle, kInstance);
    auto getEntity = symbol<GetEntityFunction>(handle, kGetEntity);
    ASSERT_TRUE(instancePointer && instance && getEntity);
    ASSERT_EQ(instancePointer->load(), nullptr);

    const suite_probe::Counts before = suite_probe::counts();
    allocation_watch::startRecording();
    Oskaval* manager = instance();
    allocation_watch::stopRecording();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(instancePointer->load(), manager);
    EXPECT_EQ(instance(), manager);
    // The manager came from this program's operator new, so releasing it would
    // have to pass through this program's operator delete.
    ASSERT_TRUE(allocation_watch::wasRecorded(manager));
    allocation_watch::watchRelease(manager);

    // An absent identifier in an empty update folder: the one line 131.
    ServiceOfferingEntity entity;
    EXPECT_EQ(getEntity(manager, UUId("7d444840-9dc0-11d1-b245-5ffdce74fad2"), entity), kNotFound);
    EXPECT_EQ(lines(), std::vector<std::string>{kLine131});
    const suite_probe::Counts afterQuery = suite_probe::counts();
    EXPECT_EQ(afterQuery.loggerInstanceCalls - before.loggerInstanceCalls, 1);
    EXPECT_EQ(afterQuery.configurationInstanceCalls - before.configurationInstanceCalls, 1);
    EXPECT_EQ(afterQuery.configurationLookups - before.configurationLookups, 1);
    EXPECT_EQ(afterQuery.logErrorCalls - before.logErrorCalls, 1);

    // Threads that come and go while the library is loaded cost it nothing.
    const long allocations = allocation_watch::allocationCount();
    startAndEndThreads();
    EXPECT_EQ(allocation_watch::allocationCount(), allocations);
    EXPECT_EQ(describe(suite_probe::counts()), describe(afterQuery));

    EXPECT_EQ(dlclose(handle), 0) << dlerror();
    EXPECT_FALSE(isLoaded()) << "dlclose left the library mapped";
    EXPECT_FALSE(allocation_watch::watchedReleased()) << "unloading freed the manager";
    EXPECT_EQ(describe(suite_probe::counts()), describe(afterQuery));
    EXPECT_EQ(lines(), std::vector<std::string>{kLine131});
}

}  // namespace

namespace {

// What the library builds for its queries (the manager, the compiled shape
// expression) stays bounded however often a host loads, queries and unloads
// it: the expression is freed at each unload, and only the manager, which a
// host may still hold, is left behind.
TEST_F(LoadUnload, LoadingQueryingAndUnloadingAgainAndAgainStaysFlat)
{
    const char id[] = "7d444840-9dc0-11d1-b245-5ffdce74fad2";
    std::ofstream(m_varPath / "updateinfo" / (std::string(id) + ".xml"), std::ios::binary)
        << "<serviceOffering>\n<ApplicationId>" << id << "</ApplicationId>\n"
        << "<VersionNumber>3</VersionNumber>\n</serviceOffering>\n";
    auto cycle = [&] {
#ifdef OSKAVAL_TEST_ASAN
        // The manager is abandoned at each unload, by design: a leak to
        // LeakSanitizer once the library is gone.
        __lsan::ScopedDisabler abandonedAtUnload;
#endif
        void* handle = dlopen(OSKAVAL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        Oskaval* manager = symbol<InstanceFunction>(handle, kInstance)();
        ServiceOfferingEntity entity;
        EXPECT_EQ(symbol<GetEntityFunction>(handle, kGetEntity)(manager, UUId(id), entity), 0);
        ASSERT_EQ(dlclose(handle), 0) << dlerror();
        ASSERT_FALSE(isLoaded());
    };
    // The first cycles fill what the process keeps once (the suite's
    // logger and configuration, Qt's caches).
    for (int n = 0; n < 5; ++n)
        cycle();
    const long long before = allocation_watch::liveBytes();
    constexpr int kCycles = 300;
    for (int n = 0; n < kCycles; ++n)
        cycle();
    const long long grown = allocation_watch::liveBytes() - before;
    EXPECT_LE(grown, kCycles * 512LL) << grown << " bytes kept over " << kCycles << " cycles";
    EXPECT_TRUE(lines().empty());
}

}  // namespace
