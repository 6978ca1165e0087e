#pragma once
// What a helper program of the tests was started with after its own name, by the rule the C
// run-time splits off argv[0]: a quoted name ends at the next quote, a bare one at the first
// blank; the blanks after it go too.
#include <windows.h>

#include <string>

namespace test_support {

inline std::string ArgumentsAfterOwnName() {
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace test_support
