// What ends the program when an exception escapes everything: the library's own handler writes
// the exception's type, demangled, to standard error, which neither the window program, the
// service nor the installer has, and brings the library's name demangler (some 40 KB) into the
// program. This one ends the program as that one does, without the message. Every window
// procedure and entry point of ours catches and reports what it can; this is only the last resort.
// Linked as an object into the programs (not from a library), so that the linker takes it before
// it looks for the handler in the C++ library.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
