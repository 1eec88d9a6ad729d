// Fuzz target: one document file loaded end to end. The input is written to
// a file, which the manager then opens, reads, checks and binds. The result
// must be INVALID_CONTENT exactly when the text that a read of the file
// gives fails the shape check, and SUCCESS or LOAD_FAILED otherwise; nothing
// may be logged (the file can always be opened); the only exception that
// may leave is the shape check's std::runtime_error on the regular
// expression library's limits. Anything else aborts.
#include "OskavalTestPeer.h"

#include <catalogue/DocumentText.h>
#include <Logger.h>

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void unexpected(const std::string& what)
{
    std::fprintf(stderr, "document file: %s\n", what.c_str());
    std::abort();
}

// The file every input is written to, in a folder of this process's own,
// removed when the process ends.
struct Workspace {
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "oskaval-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            unexpected("cannot make a temporary folder");
        folder = pattern;
        file = folder + "/document.xml";
        path = QFile::decodeName(QByteArray::fromStdString(file));
        Logger::getDefaultInstance()->setSink([](const std::string& line) { unexpected("logged: " + line); });
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::string file;
    QString path;
    Oskaval manager;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Workspace workspace;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(workspace.file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            unexpected("cannot write " + workspace.file);
    }

    ServiceOfferingEntity entity;
    Oskaval::Error result;
    try {
        result = OskavalTestPeer::createServiceOfferingEntity(workspace.manager, workspace.path, entity);
    } catch (const std::runtime_error&) {
        return 0;  // the shape check gave up on the regular expression library's limits
    } catch (const std::exception& error) {
        unexpected(std::string("exception: ") + error.what());
    }

    const bool fits = OskavalTestPeer::isValid(oskaval::DocumentText(bytes).catalogueText());
    if (fits ? (result != Oskaval::SUCCESS && result != Oskaval::LOAD_FAILED) : result != Oskaval::INVALID_CONTENT)
        unexpected("result " + std::to_string(result) + " for a text that " + (fits ? "fits" : "does not fit") +
                   " the shape");
    return 0;
}
