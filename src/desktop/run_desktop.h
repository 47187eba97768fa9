// The desktop program as a process: its display, its signals and its exit code.
#pragma once

namespace tandrel {

// With no display it runs on Qt's offscreen platform, unattended. SIGTERM and SIGINT stop running work as Pause does
// and give 0; a refused start gives 1.
int RunDesktop(int argc, char** argv);

}  // namespace tandrel
