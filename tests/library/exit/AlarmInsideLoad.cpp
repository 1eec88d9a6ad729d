#include "AlarmInsideLoad.h"

#include <SuiteProbe.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>

void raiseInsideLoadOnMainThread(int signal)
{
    static const std::thread::id mainThread = std::this_thread::get_id();
    static std::atomic<int> mainLoads{0};
    suite_probe::setToolFactory([signal](const std::string&, const boost::any&) -> IXMLTool* {
        if (std::this_thread::get_id() == mainThread && ++mainLoads > 20)
            std::raise(signal);
        throw std::runtime_error("no tool in this test");
    });
}
