// TempFolder.h - a temporary folder tree for a test, removed afterwards.
//
// A TempFolder makes a fresh folder below the system's temporary folder and
// removes it with everything in it when destroyed. Files are added by path
// relative to its root; folders on the way are made as needed.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's absolute path, without a trailing slash.
    const std::string& path() const { return m_path; }

    // Returns path() + "/" + relative.
    std::string pathOf(const std::string& relative) const;

    // Writes `contents` (bytes, unchanged) to `relative`, making folders on
    // the way; returns the file's absolute path.
    std::string write(const std::string& relative, const std::string& contents) const;

    // Makes the folder `relative` and those on the way; returns its path.
    std::string makeFolder(const std::string& relative) const;

    // Makes a symbolic link at `relative` pointing at `target` (as given).
    void link(const std::string& target, const std::string& relative) const;

    // Returns true when this system lets the process make symbolic links
    // (Windows asks for a privilege; Wine makes none).
    static bool canLink();

private:
    std::string m_path;
};

// A temporary update folder: a TempFolder whose "updateinfo/" holds the given
// (relative path, contents) documents, with "Directories/VarPath" set to its
// root for the life of the object (and removed again afterwards).
class UpdateFolder {
public:
    using Documents = std::vector<std::pair<std::string, std::string>>;
    explicit UpdateFolder(const Documents& documents = {});
    ~UpdateFolder();

    // The var path (the configured value) and the update folder below it.
    const std::string& varPath() const { return m_root.path(); }
    std::string updatePath() const { return m_root.pathOf("updateinfo"); }

    // Adds a document below updateinfo/; returns its absolute path.
    std::string add(const std::string& relative, const std::string& contents) const;

private:
    TempFolder m_root;
};

// Returns `path` spelled as the folder walk lists paths below it: on Windows
// Qt writes "/" between the folder names whatever separators the folder was
// given with; elsewhere `path` itself.
std::string asListed(const std::string& path);
