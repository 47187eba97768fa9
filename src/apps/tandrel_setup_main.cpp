// tandrel-setup: makes installations, stand-in packhouse databases and the sample.

#include <iostream>

#include "apps/installer/setup_command.h"

int main(int argc, char** argv) {
  try {
    std::cout << tandrel::RunSetupCommand({argv + 1, argv + argc}) << '\n';
    return 0;
  } catch (const std::exception& refusal) {
    std::cerr << "tandrel-setup: " << refusal.what() << '\n';
    return 1;
  }
}
