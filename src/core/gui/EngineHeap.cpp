#include "core/gui/EngineHeap.h"

#include <malloc.h>

namespace EngineHeap {

void apply()
{
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_ARENA_MAX, Heaps);
}

} // namespace EngineHeap
