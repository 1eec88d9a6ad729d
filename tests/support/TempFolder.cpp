/*
 * Gives a test a folder of its own on disk and removes it along with the object. UpdateFolder
 * builds on TempFolder: it writes its documents below "updateinfo", then points the
 * configuration's Directories/VarPath at the folder above, and its destructor takes that value out
 * again. Every UpdateFolder uses the same key, so their lifetimes should not overlap.
 */
#include "TempFolder.h"

#include <ConfigurationManager.h>
#include <SuiteProbe.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A new folder below the system's temporary folder, that no one else made.
std::string makeTemporaryFolder()
{
#if defined(_WIN32)
    // No mkdtemp: a random name, taken only if creating it makes it new.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = fs::temp_directory_path() / ("oskaval-test-" + std::to_string(random()));
        // False means that the name is already taken, so another is tried; other failures throw.
        if (fs::create_directory(folder))
            return folder.string();
    }
    throw std::runtime_error("cannot make a temporary folder");
#else
    std::string pattern = (fs::temp_directory_path() / "oskaval-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
#endif
}

}  // namespace

TempFolder::TempFolder() : m_path(makeTemporaryFolder()) {}

TempFolder::~TempFolder()
{
    // With an error code remove_all does not throw for a file it cannot delete, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::pathOf(const std::string& relative) const { return m_path + "/" + relative; }

std::string TempFolder::write(const std::string& relative, const std::string& contents) const
{
    const fs::path file = pathOf(relative);
    fs::create_directories(file.parent_path());
    // Binary mode keeps line feeds as given on Windows.
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

std::string TempFolder::makeFolder(const std::string& relative) const
{
    fs::create_directories(pathOf(relative));
    return pathOf(relative);
}

void TempFolder::link(const std::string& target, const std::string& relative) const
{
    const fs::path at = pathOf(relative);
    fs::create_directories(at.parent_path());
    // The target is stored as given and need not exist; a relative one is resolved from the link's
    // own folder.
    fs::create_symlink(target, at);
}

bool TempFolder::canLink()
{
    // Tried once per process by making a real link, and the answer is kept.
    static const bool works = [] {
        const TempFolder folder;
        std::error_code error;
        fs::create_directory_symlink(folder.path(), folder.pathOf("link"), error);
        return !error;
    }();
    return works;
}

std::string asListed(const std::string& path)
{
    return QFile::encodeName(QDir::fromNativeSeparators(QFile::decodeName(path.c_str()))).toStdString();
}

UpdateFolder::UpdateFolder(const Documents& documents)
{
    // Made first so that the folder exists even without documents.
    m_root.makeFolder("updateinfo");
    for (const auto& document : documents)
        add(document.first, document.second);
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", m_root.path());
}

UpdateFolder::~UpdateFolder() { suite_probe::removeConfigurationValue("Directories/VarPath"); }

std::string UpdateFolder::add(const std::string& relative, const std::string& contents) const
{
    return m_root.write("updateinfo/" + relative, contents);
}
