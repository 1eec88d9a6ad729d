// The parser a thread keeps, on Windows: none, each document gets its own
// (KeptParser.h says why).
#include "KeptParser.h"

namespace suite_xml {

ThreadParser* keptThreadParser() { return nullptr; }

}  // namespace suite_xml
