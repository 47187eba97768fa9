// How a program that sends or receives rows treats its memory.
#pragma once

namespace tandrel {

// For the start of main, before there are threads.
void TuneHeap();

}  // namespace tandrel
