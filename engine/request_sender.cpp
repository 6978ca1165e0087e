// The one sender of every HTTP request of the program.
#include "engine/update_engine.h"

void TPellarGlobals::CreateBatchClient() {}
void TPellarGlobals::DestroyBatchClient() {}
