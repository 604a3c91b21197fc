/*
 * Fills a document in place with a fixed, repeatable scene for benchmarks. Panels are laid on a 10
 * by 3 grid, actors on a 5 by 4 grid, and all actors share one blank 24-bit picture for their
 * textures. The scene's first child is treated as the camera: its key at index 0, which must
 * already exist after the reset, is rewritten, and a second key is added at frame 200.
 */
#pragma once

#include "imaging/picture.h"
#include "imaging/textures.h"
#include "model/doc.h"

#include <algorithm>
#include <memory>
#include <string>

// A show for timing the views: one scene of 20 actors with 512 x 512 textures (when `textures`
// is given) and 30 panels, its camera moving from frame 0 to frame 200.
inline void FillBusyScene(CDoc& doc, Textures* textures) {
    doc.ResetShow(true);
    Element& scene = *doc.Scene(0);
    scene.SetSet(std::make_unique<Set>());
    for (int i = 0; i < 30; ++i) {
        Panel panel;
        // Panel 13, for example, is column 3 and row 1, so x = -4 and z = -8, and its quad spans x
        // -4 to -2.5; every third panel, ten in all, starts selected.
        const float x = -10.0f + static_cast<float>(i % 10) * 2.0f;
        const float z = -10.0f + static_cast<float>(i / 10) * 2.0f;
        const float xs[4] = {x, x + 1.5f, x + 1.5f, x};
        const float ys[4] = {1.0f, 1.0f, 0, 0};
        std::copy(xs, xs + 4, panel.X);
        std::copy(ys, ys + 4, panel.Y);
        std::fill(panel.Z, panel.Z + 4, z);
        panel.Color = 0x204080 + i;
        panel.Selected = i % 3 == 0;
        scene.GetSet()->AppendPanel(panel);
    }
    CPicture picture;
    picture.Create(512, 512, 24);
    for (int a = 0; a < 20; ++a) {
        auto actor = MakeElement(ElementKind::Actor, 0, 300, "actor");
        KeyFrame key;
        // Actor 7 is column 2 and row 1, which gives east-west 2000 and north-south 1550; each
        // actor's pan is 17 more than the one before.
        key[EastWest] = 1700.0f + static_cast<float>(a % 5) * 150;
        key[NorthSouth] = 1400.0f + static_cast<float>(a / 5) * 150;
        key[Width] = 120;
        key[Height] = 120;
        key[Pan] = static_cast<float>(a * 17);
        actor->AddKey(key, 0);
        actor->SetFilePath("actor" + std::to_string(a));
        actor->KeyColor = 0xFF0000;
        if (textures)
            textures->MakeTexture(actor.get(), nullptr, picture);
        scene.AddChild(std::move(actor), false);
    }
    // Child 0 is read after the actors are added, so this relies on the reset's own child staying
    // first.
    Element& camera = *scene.GetChild(0);
    KeyFrame view = camera.Keys()[0];
    view[EastWest] = 2000;
    view[NorthSouth] = 2600;
    view[UpDown] = 100;
    view[Width] = 50;
    camera.SetKey(0, view);
    KeyFrame moved = view;
    moved.Frame = 200;
    moved[EastWest] = 2300;
    camera.AddKey(moved, 0);
    doc.GoToFrame(0, false);
}
