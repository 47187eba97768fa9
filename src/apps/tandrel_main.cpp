// tandrel [ini [support [heartbeat [auto-start]]]], started in an installation's folder.

#include "desktop/run_desktop.h"
#include "platform/heap.h"

int main(int argc, char** argv) {
  tandrel::TuneHeap();
  return tandrel::RunDesktop(argc, argv);
}
