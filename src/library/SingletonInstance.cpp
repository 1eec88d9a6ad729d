// The library's one instantiation of the singleton, exported for hosts. Its
// mutex is built by this file's static initialiser at load, the only work the
// library does then besides registering the destructor of the shape
// expression's holder (catalogue/QueryStatic.h), which builds nothing;
// m_instance is constant-initialised to null.
#include <Oskaval.h>

// GCC for 64-bit Windows warns that the export attribute of this
// instantiation, which the header declared with it, is ignored; it exports
// the members all the same, as the export table test holds.
#ifdef __GNUC__
#pragma GCC diagnostic ignored "-Wattributes"
#endif
template class OSKAVAL_INSTANTIATION_API Singleton<Oskaval>;
