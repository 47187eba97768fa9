// The screen tests drive real widgets on Qt's offscreen platform.

#include <gmock/gmock.h>

#include <QApplication>

#include "framework/look.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_LOGGING_RULES", "default.warning=false");  // The platform remarks on every window feature that it lacks.
  QApplication application(argc, argv);
  tandrel::ApplyLook(application);
  return RUN_ALL_TESTS();
}
