// tandrel [ini [support [heartbeat [auto-start]]]], started in an installation's folder.

#include "desktop/run_desktop.h"

int main(int argc, char** argv) { return tandrel::RunDesktop(argc, argv); }
