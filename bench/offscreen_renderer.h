#pragma once

#include "imaging/textures.h"
#include "model/doc.h"
#include "monitor/offscreen_context.h"
#include "monitor/renderer.h"
#include "platform/profile_store.h"
#include "platform/prompter.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

// The monitor's renderer in an offscreen context of its own, with a document whose texture
// slots it fills, for the benchmarks that draw.
struct OffscreenRenderer {
    OffscreenContext context;
    MonitorRenderer renderer;
    ProfileStore profile{"/nonexistent/kestrel-bench.ini"};
    NonInteractivePrompter prompter{[](const std::string&) {}};
    CDoc doc{profile, prompter};
    std::optional<Textures> textures;

    // False, with the benchmark skipped and the reason given, when no context can be made.
    bool Open(benchmark::State& state, int width, int height) {
        std::string error;
        if (!context.Create(width, height, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        renderer.Initialize();
        textures.emplace(doc, renderer);
        return true;
    }
};
