#include <QApplication>

#include <gtest/gtest.h>

// Tests of widgets and painting run inside one application that lives as long as main().
int main(int argc, char** argv) {
    // Without a display (listing the tests while building, say) the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
