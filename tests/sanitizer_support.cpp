// Linked into every program of a sanitized build (-DZARMASA_SANITIZE=ON): the
// test binaries, the fuzz targets and the executable the tests run. The
// sanitizers call these hooks for their defaults; environment options still
// override them.
#include <dlfcn.h>

// Memory that system libraries keep for the whole process, not ours to free:
// SDL's D-Bus connection, opened when audio or video starts.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
// Quietly: the tests compare what the program writes to stderr.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

#ifdef ZARMASA_MESA_DRIVER
// Mesa unloads its driver when the last context goes, and what the driver
// still holds would then show as leaks of an unknown module. Opened here for
// good, the driver stays mapped and its memory reachable.
namespace {
[[maybe_unused]] void* const keptDriver = dlopen(ZARMASA_MESA_DRIVER, RTLD_NOW | RTLD_NODELETE);
}
#endif
