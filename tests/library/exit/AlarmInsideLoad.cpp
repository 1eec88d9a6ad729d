/*
 * Installs tool factories that act on a chosen load and otherwise just throw, keeping their
 * counters in statics that outlive the installing call.
 */
#include "AlarmInsideLoad.h"

#include <SuiteProbe.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include <unistd.h>

void raiseInsideLoadOnMainThread(int signal)
{
    static const std::thread::id mainThread = std::this_thread::get_id();
    static std::atomic<int> mainLoads{0};
    suite_probe::setToolFactory([signal](const std::string&, const boost::any&) -> IXMLTool* {
        // Other threads fail the id test first and leave the count alone; main's loads 1 to 20
        // only throw, the 21st raises.
        if (std::this_thread::get_id() == mainThread && ++mainLoads > 20)
            std::raise(signal);
        throw std::runtime_error("no tool in this test");
    });
}

void holdFirstLoad(std::atomic<bool>& held, std::atomic<bool>& released)
{
    static std::atomic<bool> first{true};
    // Both flags are held by reference, so they must outlive the factory.
    suite_probe::setToolFactory([&held, &released](const std::string&, const boost::any&) -> IXMLTool* {
        // The exchange lets one thread in, even when several load at once.
        if (first.exchange(false)) {
            held.store(true);
            while (!released.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            static const char ended[] = "step ended\n";
            const ssize_t written = write(1, ended, sizeof ended - 1);
            static_cast<void>(written);
        }
        throw std::runtime_error("no tool in this test");
    });
}
