// A host whose configured update folder lies outside the ANSI code page
// unless its manifest makes that code page UTF-8. It prints the process's
// ANSI code page, then lists the folder named on the command line as the
// README's host does.
//
// utf8_host VAR_PATH: prints "code page N" and one line per offering; exits 0
// when the listing is not empty, 1 when it is, 2 on a usage error.
#include <ConfigurationManager.h>
#include <Oskaval.h>

#include <windows.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: utf8_host VAR_PATH\n";
        return 2;
    }
    std::cout << "code page " << GetACP() << '\n';
    // argv holds the command line in the ANSI code page: with the manifest's
    // UTF-8, the folder's name as it is.
    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", argv[1]);
    std::size_t listed = 0;
    for (const ServiceOfferingEntity& offering : Singleton<Oskaval>::instance()->getServiceOfferings()) {
        std::cout << offering.getApplicationID().getValue() << ' ' << offering.getVersionNumber() << '\n';
        ++listed;
    }
    return listed > 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
