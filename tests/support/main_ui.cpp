#include <QApplication>
#include <gtest/gtest.h>

#include "core/ui/anim_driver.h"
#include "core/ui/fonts.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  fonts::registerAll(QStringLiteral(VELLUMO_DATA_DIR_PATH));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
