// OutputFile.h - a report file of --output FORMAT=FILE.
//
// The file is created (or emptied) when the object is made, before the
// check starts, so that a name that cannot be written ends the run at once;
// each write goes out at once, as standard output's do. Line ends are
// written as standard output writes them (CR LF on Windows), so that the
// file holds what a run of its own format would print.
//
// Ownership: the object owns the open file and closes it when destroyed.
// Threads: one thread per object.
#pragma once

#include <QFile>
#include <QString>

#include <string>

namespace oskaval::tool {

class OutputFile {
public:
    // Creates or empties the file `name`. Throws OutputError (Printing.h)
    // when it cannot be opened for writing.
    explicit OutputFile(const QString& name);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes `text` and flushes it. Throws OutputError when either fails.
    void write(const std::string& text);

private:
    QFile m_file;
};

}  // namespace oskaval::tool
