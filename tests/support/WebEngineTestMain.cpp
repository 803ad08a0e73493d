#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

// Browser and end-to-end tests need an application object with shared graphics
// contexts, made before the first web view. Listing the tests needs none,
// so the list can be read without a display.
int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  std::unique_ptr<QApplication> application;
  if (!listing) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    application = std::make_unique<QApplication>(argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
