// Deep folder trees: a listing of a chain of nested folders, one document
// per level. QDirIterator's loop check resolves the whole chain at every
// level it enters, so the time grows with the cube of the depth; the
// counters give each run's depth and time per level.
#include "Benchmarks.h"
#include "UpdateCorpus.h"

#include <ConfigurationManager.h>
#include <Oskaval.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

// A temporary var folder whose update folder holds `depth` nested folders
// named "d", each with one offering document. Removed with the object.
class DeepTree {
public:
    explicit DeepTree(int depth)
    {
        m_varPath = makeTemporaryFolder("oskaval-bench-deep-");
        std::filesystem::create_directory(m_varPath + "/updateinfo");
        // Level by level from the open folder above, as a deep tree must be
        // made once its paths grow long.
        int folder = open((m_varPath + "/updateinfo").c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 1; level <= depth && folder >= 0; ++level) {
            const int made = mkdirat(folder, "d", 0700);
            const int next = made == 0 ? openat(folder, "d", O_RDONLY | O_DIRECTORY) : -1;
            close(folder);
            folder = next;
            if (folder < 0)
                break;
            const std::string id = generatedIdentifier(static_cast<std::size_t>(level));
            const std::string text = offeringText(id, static_cast<unsigned>(level), static_cast<unsigned>(level));
            const int file = openat(folder, (id + ".xml").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const bool written = file >= 0 &&
                                 write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            if (file >= 0)
                close(file);
            if (!written)
                break;
            m_documents = static_cast<std::size_t>(level);
        }
        if (folder >= 0)
            close(folder);
    }
    ~DeepTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_varPath, ignored);
    }
    DeepTree(const DeepTree&) = delete;
    DeepTree& operator=(const DeepTree&) = delete;

    const std::string& varPath() const { return m_varPath; }
    std::size_t documents() const { return m_documents; }

private:
    std::string m_varPath;
    std::size_t m_documents = 0;
};

void deepListing(benchmark::State& state, int depth)
{
    const DeepTree tree(depth);
    if (tree.documents() != static_cast<std::size_t>(depth)) {
        state.SkipWithError("the deep tree could not be written");
        return;
    }
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", tree.varPath());
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    for (auto _ : state) {
        if (catalogue->getServiceOfferings().size() != tree.documents()) {
            state.SkipWithError("the listing missed documents of the deep tree");
            break;
        }
    }
    state.counters["depth"] = depth;
    state.counters["per_level"] = benchmark::Counter(static_cast<double>(state.iterations() * depth),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

void registerDepthBenchmarks()
{
    for (const int depth : {125, 250, 500, 1000}) {
        const std::string name = "depth/listing/" + std::to_string(depth);
        benchmark::RegisterBenchmark(name.c_str(), deepListing, depth)
            ->Iterations(depth >= 1000 ? 1 : 3)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
