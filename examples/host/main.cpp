// A complete host of the catalogue: it points the suite's configuration at
// the folder named on its command line, lists every offering, looks one up
// by its identifier, and prints the library version it was compiled
// against. It includes only installed headers, so it builds from an
// installed prefix with CMake's find_package(Oskaval) (CMakeLists.txt beside
// it) and with pkg-config alike:
//   g++ main.cpp $(pkg-config --cflags --libs oskaval) -o example_host
//
// example_host VAR_PATH [ID]: exits 0 when the listing is not empty and ID
// (an offering of examples/var when none is given) loads, 1 otherwise.
#include <ConfigurationManager.h>
#include <Oskaval.h>
#include <OskavalVersion.h>

#include <cstdlib>
#include <iostream>

#if OSKAVAL_VERSION_MAJOR != 1 || OSKAVAL_VERSION_MINOR < 1
#error "this host needs Oskaval 1.1 or later"
#endif

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: example_host VAR_PATH [ID]\n";
        return EXIT_FAILURE;
    }
    const char* id = argc == 3 ? argv[2] : "3f2b8c1e-6d4a-4e9b-a7c2-1b5e9d0f4a38";

    ConfigurationManager::getDefaultInstance(ConfigurationManager::DEFAULT_SCOPE)
        ->setValue("Directories/VarPath", argv[1]);
    Oskaval* catalogue = Singleton<Oskaval>::instance();
    std::size_t listed = 0;
    for (const ServiceOfferingEntity& offering : catalogue->getServiceOfferings()) {
        std::cout << offering.getApplicationID().getValue() << ' ' << offering.getVersionNumber() << '\n';
        ++listed;
    }

    ServiceOfferingEntity entity;
    const Oskaval::Error found = catalogue->getServiceOfferingEntity(UUId(id), entity);
    if (found == Oskaval::SUCCESS)
        std::cout << "found " << entity.getApplicationID().getValue() << ' ' << entity.getVersionNumber() << '\n';
    std::cout << "Oskaval " << OSKAVAL_VERSION_TEXT << '\n';
    return listed > 0 && found == Oskaval::SUCCESS ? EXIT_SUCCESS : EXIT_FAILURE;
}
