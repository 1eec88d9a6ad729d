// The version marker: the text identifies the build to anything that
// searches the file. Nothing reads it; `used` keeps both the pointer and the
// text in the built library.
#include <OskavalVersion.h>

namespace {
__attribute__((used)) const char* volatile nvlVersionMarker = "NVL_VERSION:" OSKAVAL_VERSION_TEXT;
}  // namespace
