#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSurfaceFormat>

// The main() of a benchmark of the running window: the monitor's OpenGL format set before the
// application exists, as the program sets it.
inline int RunWindowBenchmarks(int argc, char** argv) {
    QSurfaceFormat format;
    format.setDepthBufferSize(16);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
