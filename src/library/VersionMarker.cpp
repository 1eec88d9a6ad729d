// The version marker: the text identifies the build to anything that
// searches the file. Nothing reads it, so each compiler is told to keep both
// the pointer and the text in the built library: GCC and Clang by `used`,
// MSVC's linker by /INCLUDE, which needs a name of external linkage.
#include <OskavalVersion.h>

#if defined(__GNUC__)
namespace {
__attribute__((used)) const char* volatile nvlVersionMarker = "NVL_VERSION:" OSKAVAL_VERSION_TEXT;
}  // namespace
#else
extern "C" const char* volatile nvlVersionMarker;
const char* volatile nvlVersionMarker = "NVL_VERSION:" OSKAVAL_VERSION_TEXT;
#if defined(_MSC_VER) && defined(_M_IX86)
#pragma comment(linker, "/INCLUDE:_nvlVersionMarker")
#elif defined(_MSC_VER)
#pragma comment(linker, "/INCLUDE:nvlVersionMarker")
#endif
#endif
