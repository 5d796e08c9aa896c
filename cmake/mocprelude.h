// Read by the moc before each class header (see the top CMakeLists.txt): the standard
// library's configuration macros, which the moc otherwise misses when <compare> comes first.
#include <cstddef>
