// A host that lists a catalogue and nothing more, whose peak memory the
// tool's listing is compared with (tool_bench.cpp): it points the suite's
// configuration at the folder named on its command line, lists every
// offering once and prints how many there are.
//
// oskaval_listing_host VAR_PATH: exits 0 when the listing is not empty, 1
// otherwise.
#include <ConfigurationManager.h>
#include <Oskaval.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: oskaval_listing_host VAR_PATH\n";
        return EXIT_FAILURE;
    }
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", argv[1]);
    const std::size_t listed = Singleton<Oskaval>::instance()->getServiceOfferings().size();
    std::cout << listed << '\n';
    return listed > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
