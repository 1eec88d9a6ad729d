// The parser a thread keeps, on POSIX systems: one a thread, freed at the
// thread's end.
#include "KeptParser.h"

namespace suite_xml {
namespace {

thread_local ThreadParser* t_parser = nullptr;
thread_local bool t_parserGone = false;

struct ThreadParserOwner {
    ~ThreadParserOwner()
    {
        freeThreadParser(t_parser);
        t_parser = nullptr;
        t_parserGone = true;
    }
};
thread_local ThreadParserOwner t_parserOwner;

}  // namespace

ThreadParser* keptThreadParser()
{
    if (t_parser != nullptr)
        return t_parser;
    if (t_parserGone)
        return nullptr;
    // The owner first, so that its end is registered before the parser it
    // frees exists.
    ThreadParserOwner& owner = t_parserOwner;
    static_cast<void>(owner);
    t_parser = makeThreadParser();
    return t_parser;
}

}  // namespace suite_xml
