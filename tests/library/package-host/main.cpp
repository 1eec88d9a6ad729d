// An outside host of the installed library: many threads ask for the manager
// at once and must all get the same one; then the host runs the
// two queries on an empty update folder, and on one that holds a document and
// a broken one. Prints what failed and exits 1 on a
// failure, exits 0 otherwise.
#include <ConfigurationManager.h>
#include <Logger.h>
#include <Oskaval.h>
#include <ServiceOfferingEntity.h>
#include <Singleton.h>
#include <UUId.h>
#include <UnencodedString.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <list>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

int g_failures = 0;

void check(bool condition, const std::string& what)
{
    if (!condition) {
        std::cerr << "package host: " << what << '\n';
        ++g_failures;
    }
}

}  // namespace

int main()
{
    namespace fs = std::filesystem;
    // A fresh folder of its own (mkdtemp is POSIX only): a random name, taken
    // only if creating it makes it new.
    std::string varPath;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && varPath.empty(); ++attempt) {
        const fs::path folder = fs::temp_directory_path() / ("oskaval-host-" + std::to_string(random()));
        if (fs::create_directory(folder))
            varPath = folder.string();
    }
    if (varPath.empty()) {
        std::cerr << "package host: cannot make a temporary folder\n";
        return EXIT_FAILURE;
    }
    fs::create_directory(fs::path(varPath) / "updateinfo");
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", varPath);

    // Every thread waits for the start signal, then asks for the manager and
    // lists the (empty) catalogue through it.
    const int kThreads = 32;
    std::atomic<bool> start{false};
    std::vector<Oskaval*> managers(kThreads, nullptr);
    std::vector<std::size_t> listed(kThreads, 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            while (!start.load(std::memory_order_acquire))
                std::this_thread::yield();
            managers[i] = Singleton<Oskaval>::instance();
            listed[i] = managers[i] ? managers[i]->getServiceOfferings().size() : 1;
        });
    }
    start.store(true, std::memory_order_release);
    for (std::thread& thread : threads)
        thread.join();

    check(managers[0] != nullptr, "instance() returned null");
    for (int i = 0; i < kThreads; ++i) {
        check(managers[i] == managers[0], "thread " + std::to_string(i) + " got another manager");
        check(listed[i] == 0, "thread " + std::to_string(i) + " listed offerings in an empty folder");
    }

    std::vector<std::string> lines;
    Logger::getDefaultInstance()->setSink([&lines](const std::string& line) { lines.push_back(line); });
    ServiceOfferingEntity entity;
    const Oskaval::Error result = Singleton<Oskaval>::instance()->getServiceOfferingEntity(
        UUId("7d444840-9dc0-11d1-b245-5ffdce74fad2"), entity);
    Logger::getDefaultInstance()->setSink(nullptr);
    check(result == Oskaval::NOT_FOUND, "an absent offering was found");
    check(lines.size() == 1 && lines[0].find("Oskaval.cpp[131] -> ") == 0, "the absent offering logged no line 131");

    // A real catalogue: one document that loads, one that does not.
    const std::string id = "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";
    std::ofstream(fs::path(varPath) / "updateinfo" / (id + ".xml"))
        << "<?xml version=\"1.0\"?>\n<serviceOffering>\n  <ApplicationId>" << id
        << "</ApplicationId>\n  <VersionNumber>412</VersionNumber>\n</serviceOffering>\n";
    std::ofstream(fs::path(varPath) / "updateinfo" / "broken.xml") << "<serviceOffering/>\n";
    lines.clear();
    Logger::getDefaultInstance()->setSink([&lines](const std::string& line) { lines.push_back(line); });
    const std::list<ServiceOfferingEntity> offerings = Singleton<Oskaval>::instance()->getServiceOfferings();
    ServiceOfferingEntity found;
    const Oskaval::Error lookup = Singleton<Oskaval>::instance()->getServiceOfferingEntity(UUId(id), found);
    Logger::getDefaultInstance()->setSink(nullptr);
    check(offerings.size() == 1 && offerings.front().getApplicationID().getValue() == id &&
              offerings.front().getVersionNumber() == 412,
          "the listing is not the one document that loads");
    check(lookup == Oskaval::SUCCESS && found.getVersionNumber() == 412, "the document was not found by its id");
    check(lines.empty(), "the real catalogue logged a line");

    UnencodedString text;
    text.m_value = "LIVEUPDATE";
    const UnencodedString copy(text);
    check(copy.m_value == "LIVEUPDATE", "an UnencodedString copy lost its text");

    fs::remove_all(varPath);
    if (g_failures)
        return EXIT_FAILURE;
    std::cout << "package host: " << kThreads << " threads shared one manager\n";
    return EXIT_SUCCESS;
}
