#include <gtest/gtest.h>

#include <QApplication>

// The browser tests need an application object with shared graphics
// contexts, made before the first web view.
int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
