// ConfigurationManager.h - the suite's configuration service.
//
// A configuration is a set of text values under slash-separated keys such as
// "Directories/VarPath". Values come from setValue() and from loadFile(),
// which reads an INI file ("[Directories]" then "VarPath=..." gives
// "Directories/VarPath").
//
// Ownership: getDefaultInstance() hands out process-wide instances that belong
// to the suite and live until the process ends; never delete them.
// Threads: every member may be called from any thread at once, also in a
// child of fork() that another thread's call was under way at (POSIX).
#pragma once

#include "SuiteExport.h"

#include <map>
#include <mutex>
#include <string>

class SUITE_API ConfigurationManager {
public:
    enum Scope {
        DEFAULT_SCOPE = 0  // the suite-wide configuration
    };

    // Returns the process-wide instance of `scope`; never null.
    static ConfigurationManager* getDefaultInstance(const Scope& scope);

    virtual ~ConfigurationManager();

    // Returns 0 and stores the text of `key` in `value` when the key is set;
    // returns non-zero and leaves `value` as it was when it is not.
    virtual int getValue(const std::string& key, std::string& value);

    // Sets `key` to `value`, replacing any earlier value.
    void setValue(const std::string& key, const std::string& value);

    // Reads the INI file at `path` and adds its values, replacing those of the
    // same keys. The path may name a regular file, or a FIFO or pipe (a
    // shell's `<(...)`, /dev/stdin), which is read once to its end: the read
    // waits while a program holds it open for writing, never for a writer to
    // come. Returns true on success; on failure returns false, changes
    // nothing and, when `reason` is given, stores why in it: the file is
    // missing or unreadable, a folder or a device, holds more than 1 MiB, is a
    // FIFO or pipe that nothing was written to, or is malformed (the reason
    // then names the line). The text is parsed in memory: no file is written.
    // Throws std::bad_alloc.
    bool loadFile(const std::string& path, std::string* reason = nullptr);

    // Why loadFile() failed.
    enum LoadFailure {
        NOT_A_CONFIGURATION = 1,  // the file: missing, unreadable, not a file, too large, malformed
        SYSTEM_FAILURE = 2        // the system failed the read (an I/O error, no descriptor left): the
                                  // reason names the system's error, and the same file may load later
    };

    // As loadFile(path, reason); on failure also stores in `*failure` (when
    // given) which way it failed. Throws std::bad_alloc.
    bool loadFile(const std::string& path, std::string* reason, LoadFailure* failure);

    ConfigurationManager(const ConfigurationManager&) = delete;
    ConfigurationManager& operator=(const ConfigurationManager&) = delete;

protected:
    ConfigurationManager();

private:
    // In a child of fork(): makes the instance's lock new, as no thread there
    // holds it (ConfigurationManager.cpp).
    static void renewLockInChild() noexcept;

    std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};
