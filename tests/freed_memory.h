#pragma once
// Freed memory is overwritten at once, as a checking heap does: code that goes on with an object
// after a handler freed it fails loudly instead of reading what happened to be left there.
// Replaces the program's global operator new and delete: include it in one file of a test program.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <new>

void* operator new(std::size_t size) {
    if (void* p = HeapAlloc(GetProcessHeap(), 0, size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (!p) return;
    std::memset(p, 0xDD, HeapSize(GetProcessHeap(), 0, p));
    HeapFree(GetProcessHeap(), 0, p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
