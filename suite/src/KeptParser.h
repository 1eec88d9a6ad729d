// KeptParser.h - the expat parser that a thread keeps for every document it
// parses (XmlTreeParser.cpp).
//
// On POSIX systems a thread's parser is held by a pointer that is trivially
// destroyed, and an owner frees it at the thread's end: a thread's
// thread_local objects are destroyed before the end of the thread, and on
// the main thread exit() destroys them before it runs the exit handlers,
// which may still parse (a host's handler that lists). The owner leaves the
// pointer null and the thread marked, so that a document parsed after that
// gets a parser of its own. MinGW-w64 frees a thread's emulated thread-local
// storage before it runs the destructors of the thread_local objects in it:
// on Windows no parser is kept.
//
// Private to suite/src/XmlTreeParser.cpp and KeptParser*.cpp. Ownership: the
// kept parser is the thread's. Threads: any; each has its own.
#pragma once

namespace suite_xml {

struct ThreadParser;  // XmlTreeParser.cpp

// Return a new parser, and free one: the kept parser's making and freeing,
// in XmlTreeParser.cpp. makeThreadParser() throws std::bad_alloc.
ThreadParser* makeThreadParser();
void freeThreadParser(ThreadParser* parser) noexcept;

// Returns the calling thread's parser, made on its first call; nullptr where
// the thread keeps none (on Windows, and once the thread's parser has been
// freed at its end). Throws std::bad_alloc.
ThreadParser* keptThreadParser();

}  // namespace suite_xml
