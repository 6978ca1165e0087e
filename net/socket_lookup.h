#pragma once
// What a socket's name lookups share: the buffer the socket library writes a host entry into,
// and the rule that a buffer lives until its lookup's reply has arrived. A cancel does not stop
// every library from writing (some answer a cancel and still deliver), so a buffer whose owner
// stopped waiting is kept until its reply shows up, however late.
#include <windows.h>

#include <memory>

struct LookupBuffer {
    static constexpr int kSize = 1025;
    HANDLE Task = nullptr;
    char Data[kSize];
};

// Keeps the buffer of a lookup that nobody waits for any more.
void OrphanLookup(std::unique_ptr<LookupBuffer> buffer);
// Frees the kept buffer of task when there is one; true when there was.
bool ReleaseOrphanedLookup(HANDLE task);
// Unloads the socket library when no lookup can still write into a buffer; otherwise it stays
// loaded (a library unloaded under a running lookup would crash it).
void ReleaseWinsockWhenIdle();
