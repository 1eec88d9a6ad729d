// BufferJudging.h - what the catalogue says of an editor's buffer: the
// verdict that 'oskaval check' gives the same text, as findings with byte
// ranges, each with its repair where it has one.
//
// A buffer of a file is judged as 'oskaval check - --stdin-filename FILE'
// judges its text: named as the file, in the catalogue that the project
// file (.oskaval, in the file's folder or the nearest one above) names, or
// else in the update folder (the nearest folder named "updateinfo") above
// the file, where it takes its file's place: its name, an ApplicationId
// that another document binds and a place the walk passes over are told,
// and the project's rules for warnings apply. A buffer without a file, or
// outside any update folder and project, is judged alone.
//
// Threads: any thread; each call has its own state. The walk of a
// catalogue reads the folder as it is at the call.
#pragma once

#include "CatalogueMemo.h"
#include "catalogue/Faults.h"
#include "catalogue/Repair.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace oskaval::tool::lsp {

// One finding: a fault that refuses the buffer (error) or a warning, on
// the bytes [from, to) of the buffer it was judged on, with the engine's
// repair where it has one (its edits are offsets into those bytes; a
// rename names the file's new name in its folder).
struct Finding {
    std::optional<FaultCode> code;  // none for what no code names
    bool error = false;
    std::size_t from = 0;
    std::size_t to = 0;
    std::string message;
    std::optional<Repair> repair;
};

struct BufferVerdict {
    bool taken = false;             // the catalogue takes the buffer (warnings aside)
    std::vector<Finding> findings;  // every fault, then every warning, each in the buffer's order
    bool cancelled = false;         // `cancel` was seen: the findings are incomplete
};

// Judges `text`, the buffer of the file `path` (nothing for a buffer with
// no file), as check judges that file; reads `cancel` between the
// catalogue's documents and stops when it is set. Returns the verdict.
// Throws std::bad_alloc, and what the catalogue's shape check throws.
// With `memo`, the catalogue's documents unchanged since they were judged
// last are not read again.
BufferVerdict judgeBuffer(const std::string& text, const std::optional<QString>& path,
                          const std::atomic<bool>* cancel = nullptr, CatalogueMemo* memo = nullptr);

}  // namespace oskaval::tool::lsp
