// LogCapture.h - collects the error lines logged while it lives.
//
// Installs a sink on the default logger and restores standard error when
// destroyed. Lines are kept as composed, unescaped.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far, in the order they were logged.
    std::vector<std::string> lines() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
