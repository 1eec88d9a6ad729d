// Fuzz target: the suite's INI reader on any text, against QtCore's own
// QSettings. The reader must read every text without a crash or a leak, and
// wherever QSettings reads the text the two must agree, save the reader's
// documented deviations (IniText.h); a difference aborts with both readings.
#include "IniAgreement.h"

#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string& folder()
{
    static std::string path = QDir::tempPath().toStdString() + "/oskaval-fuzz-ini-" + std::to_string(getpid());
    return path;
}

void removeFolder() { QDir(QString::fromStdString(folder())).removeRecursively(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // QSettings keeps a cache per file name (with its size and time), so
    // every input gets a name of its own.
    static unsigned long inputs = 0;
    static const bool made = QDir().mkpath(QString::fromStdString(folder())) && std::atexit(removeFolder) == 0;
    if (!made)
        std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const IniComparison result = compareWithQSettings(text, folder() + "/" + std::to_string(inputs++) + ".ini");
    if (result.agreement == IniAgreement::Differs) {
        std::fprintf(stderr, "the reader and QSettings differ: %s\n", result.detail.c_str());
        std::abort();
    }
    return 0;
}
