// Oskaval.h - the service offering catalogue.
//
// The catalogue is the set of offering documents (small XML files) that lie
// below "<Directories/VarPath>/updateinfo/" at the moment of a call. A host
// takes the one manager from Singleton<Oskaval>::instance() and asks it for
// every offering or for the one whose file name starts with a given UUID.
// Nothing is cached: every query reads the configuration and walks the folder
// afresh. Failures come back as Error codes and as lines in the suite's log.
//
// Ownership: the manager belongs to the process and is never deleted. Records
// returned by getServiceOfferings() belong to the caller;
// getServiceOfferingEntity() fills the caller's record.
// Threads: after construction the manager holds only a logger pointer, so any
// number of threads may run queries on it at once. While the process exits,
// nothing a query uses is destroyed under a query of another thread (that
// thread's next step waits for the process to end); a query on the exiting
// thread itself, from an exit handler or a static destructor, runs whole
// before the catalogue closes for the exit and after that finds nothing at
// once (an empty list; NOT_FOUND, after logging line 131). A child of fork()
// may query whatever the parent's other threads were doing at the fork.
// Exceptions: a query reports what is wrong with the folder or a document
// through its result and the log, never by throwing. It throws only what it
// cannot report that way, and the host catches it around the call:
// - whatever a log sink set with Logger::setSink throws, unchanged;
// - std::bad_alloc when memory runs out, except while a document is read
//   whole (that document then fails with LOAD_FAILED and line 213).
// No document's text can make a query throw anything else: the shape check
// costs time linear in the text and stays within Boost.Regex's limits on
// steps and memory, so the library's std::runtime_error for a match that
// exceeds them never comes.
// The manager keeps no state of a query, so it stays usable after either.
#pragma once

#include "OskavalExport.h"
#include "Singleton.h"

#include <ServiceOfferingEntity.h>
#include <UUId.h>

#include <QString>

#include <list>
#include <string>

class Logger;

class OSKAVAL_API Oskaval {
public:
    enum Error {
        SUCCESS = 0,           // the operation did what was asked
        NOT_FOUND = 1,         // no document named for the identifier could be loaded
        INVALID_CONTENT = 2,   // a document's text failed the shape check
        LOAD_FAILED = 3,       // a document could not be opened or bound
        UPDATE_PATH_ERROR = 4  // the update folder could not be resolved
    };

    // Takes the suite's default logger; does nothing else.
    Oskaval();
    // Does nothing; the logger is borrowed, never released.
    ~Oskaval();

    // Returns a copy of every offering whose document loads, in the order of
    // the folder walk. Returns an empty list when the update folder cannot be
    // resolved (after logging line 103) or when nothing loads. Throws only
    // what the opening paragraph names.
    std::list<ServiceOfferingEntity> getServiceOfferings();

    // Fills `entity` from the first document, in walk order, whose file name
    // starts with `id` and which loads, and returns SUCCESS. Returns NOT_FOUND
    // (after logging line 131) when none loads, and UPDATE_PATH_ERROR when the
    // update folder cannot be resolved. Failed attempts may leave values of
    // their own document in `entity`. Throws only what the opening paragraph
    // names.
    Error getServiceOfferingEntity(const UUId& id, ServiceOfferingEntity& entity);

private:
    // Stores "<Directories/VarPath>/updateinfo/" in `path` and returns SUCCESS;
    // logs line 103 and returns UPDATE_PATH_ERROR when the key is not set.
    Error getUpdatePath(std::string& path);

    // Returns every file below `dir`, at any depth, whose name matches the
    // wildcard `pattern` (case-insensitive), in walk order; hidden files are
    // left out and symbolic links followed. A missing folder gives an empty list.
    std::list<QString> readDirectoryFileNames(const std::string& dir, const std::string& pattern);

    // Returns true when `text`, trimmed, has the one offering shape.
    static bool isValid(std::string text);

    // Loads the document at `path` into `entity`: SUCCESS, INVALID_CONTENT
    // when its text fails the shape check, LOAD_FAILED when it cannot be
    // opened (after logging line 213) or bound.
    Error createServiceOfferingEntity(const QString& path, ServiceOfferingEntity& entity);

    Logger* m_logger;
};

// Hosts use the library's own instantiation of the singleton.
extern template class OSKAVAL_INSTANTIATION_API Singleton<Oskaval>;
