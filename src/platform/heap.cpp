#include "platform/heap.h"

#include <malloc.h>

namespace tandrel {

void TuneHeap() {
  // Otherwise each connection's thread would keep a heap of its own, as large as its largest call.
  mallopt(M_ARENA_MAX, 2);
  // A group's few megabytes are kept for the next group: having them mapped anew takes longer than reading its XML.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

}  // namespace tandrel
