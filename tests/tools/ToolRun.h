// ToolRun.h - runs the installed bin/oskaval as a user would.
//
// Arguments in; exit status (or the signal that ended it), standard output
// and standard error out. The binary is the one that `cmake --install` put
// into the staging prefix (the fixture tools.install), started without
// LD_LIBRARY_PATH, so the installed layout itself must hold.
//
// Threads: each call starts and waits for its own process; any thread.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>
#include <string>
#include <vector>

struct ToolRun {
    int status = -1;  // the exit status, or the signal when `signalled`
    bool signalled = false;
    std::string out;
    std::string err;
};

struct ToolSetting {
    std::string workingFolder;                       // empty: the test's own
    std::string input;                               // standard input, then closed
    std::map<std::string, std::string> environment;  // set on top of the test's
    // POSIX: run with an ordinary user's rights, which access rights bind:
    // as root the tool runs as the user "nobody" (who must be able to reach
    // the tool and the files); otherwise as this process's user.
    bool unprivileged = false;
};

// The installed tool's path.
std::string toolPath();

// Runs the tool with `arguments`; returns how it ended.
ToolRun oskaval(const std::vector<std::string>& arguments, const ToolSetting& setting = ToolSetting());

#ifndef _WIN32
// Runs `script` with bash, the tool's path as $0 (so "$0" list ... runs
// it), the environment and working folder as oskaval() sets them; returns
// how bash ended.
ToolRun shell(const std::string& script, const ToolSetting& setting = ToolSetting());

// Runs the tool with `arguments` and returns its peak resident memory in
// bytes, or 0 when it did not exit normally. With `input`, the tool's
// standard input is a pipe that this process fills with that file's bytes,
// a piece at a time.
long long peakMemoryOf(const std::vector<std::string>& arguments, const std::string& input = std::string());
#endif

bool contains(const std::string& text, const std::string& part);
std::vector<std::string> lines(const std::string& text);
// Parses `text` as JSON, failing the test when it is not.
QJsonDocument json(const std::string& text);
std::set<std::string> keysOf(const QJsonObject& object);
