#include <QGuiApplication>

#include <gtest/gtest.h>

// Tests that paint text need an application for the fonts, but no widgets: the layers below
// the panes build without Qt Widgets.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
