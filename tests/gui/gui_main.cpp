#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <iostream>

#include "frontends/qt/program_resources.h"

// The GUI tests need a Qt application, made before any test runs, without a display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::string error;
    if (!load_program_resources(error)) {
        std::cerr << error << '\n';
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
