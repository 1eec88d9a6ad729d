/*
 * Walks a folder tree depth first over one shared path string and hands each document's path to a
 * visitor. walk() passes a visitor that counts; readAll() passes one that gives the path to
 * readFile() and sums the bytes. Both copy the caller's folder first, because the walk edits the
 * string in place.
 */
#include "FloorWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>

namespace bench {

namespace {

bool isDocumentName(const char* name)
{
    const std::size_t length = std::strlen(name);
    // The length test comes first, so that a short name cannot put the pointer before its start;
    // "a.XML" has five characters and is compared from offset 1.
    return length >= 4 && strcasecmp(name + length - 4, ".xml") == 0;
}

}  // namespace

template <class Visit>
void FloorWalk::visitFolder(std::string& path, Visit& visit)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return;
    const std::size_t base = path.size();
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')  // hidden, and "." and ".."
            continue;
        path.append(entry->d_name);
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat status;
            type = stat(path.c_str(), &status) != 0 ? DT_UNKNOWN
                   : S_ISDIR(status.st_mode)        ? DT_DIR
                   : S_ISREG(status.st_mode)        ? DT_REG
                                                    : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            path.push_back('/');
            visitFolder(path, visit);
        } else if (type == DT_REG && isDocumentName(entry->d_name)) {
            visit(path);
        }
        // Cuts the path back to this folder; otherwise the next name would be appended to the last
        // one.
        path.resize(base);
    }
    closedir(folder);
}

std::size_t FloorWalk::walk(const std::string& folder)
{
    std::size_t documents = 0;
    auto count = [&documents](const std::string&) { ++documents; };
    std::string path = folder;
    visitFolder(path, count);
    return documents;
}

std::size_t FloorWalk::readFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    std::size_t used = 0;
    for (;;) {
        // Growing a full buffer keeps read() from being asked for zero bytes, whose result of 0
        // would look like the end of the file.
        if (used == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        const ssize_t got = ::read(descriptor, m_buffer.data() + used, m_buffer.size() - used);
        if (got <= 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    return used;
}

std::size_t FloorWalk::readAll(const std::string& folder)
{
    std::size_t bytes = 0;
    auto read = [this, &bytes](const std::string& file) { bytes += readFile(file); };
    std::string path = folder;
    visitFolder(path, read);
    return bytes;
}

}  // namespace bench
