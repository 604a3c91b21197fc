#pragma once

// Every setting the program keeps between runs, with its section, key and default. Code reads
// and writes settings through these names only, so the table below is the one place to look.
// Defaults that depend on another value (the frame rate, the window size) are functions.

struct IntSetting {
    const char* section;
    const char* key;
    int defaultValue;
};

struct StringSetting {
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace Settings {

inline constexpr IntSetting FrameRate{"System", "FrameRate", 3000};
inline constexpr IntSetting AspectRatio{"System", "AspectRatio", 7500};
inline constexpr IntSetting ReticleRatio{"System", "ReticleRatio", 7500};
inline constexpr IntSetting VTRPort{"System", "VTRPort", 0};
inline constexpr StringSetting AudioDevice{"System", "AudioDevice", "default"};
// The device behind each deck control port "Com 1" ... "Com 4" (1-4); USB RS-422 adapters
// are /dev/ttyUSB0 and on.
inline constexpr int VTRPortCount = 4;
inline constexpr StringSetting VTRDevice(int port) {
    constexpr const char* keys[VTRPortCount] = {"VTRDevice1", "VTRDevice2", "VTRDevice3",
                                                "VTRDevice4"};
    constexpr const char* devices[VTRPortCount] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                                                   "/dev/ttyS3"};
    return {"System", keys[port - 1], devices[port - 1]};
}

inline constexpr IntSetting Units{"Stage", "Units", 0};
inline constexpr IntSetting Cameras{"Stage", "Cameras", 1};
inline constexpr IntSetting RostrumMode{"Stage", "RostrumMode", 0};
inline constexpr IntSetting ShowOnDrag{"Stage", "ShowOnDrag", 1};
inline constexpr IntSetting ShowCameraPath{"Stage", "ShowCameraPath", -1};
inline constexpr IntSetting ShowSet{"Stage", "ShowSet", 1};
inline constexpr IntSetting ShowGrid{"Stage", "ShowGrid", 0};
inline constexpr IntSetting StageScale{"Stage", "Scale", 1000};
// Written only: snapping always starts off.
inline constexpr IntSetting GridSnap{"Stage", "GridSnap", 0};

inline constexpr IntSetting ScaleKeys{"Project", "ScaleKeys", 1};
inline constexpr StringSetting ProjectFolder{"Project", "Folder", "\\"};

inline constexpr IntSetting Filtering{"Texture", "Filtering", 1};
inline constexpr IntSetting FeatherActors{"Texture", "FeatherActors", 1};
inline constexpr IntSetting MipMapped{"Texture", "MipMapped", 0};
inline constexpr IntSetting ColorKeying{"Texture", "ColorKeying", 1};
inline constexpr IntSetting DefaultKeyColor{"Texture", "DefaultKeyColor", 0xFF0000};

// The main window's rectangle (left, top, right and bottom edges, as last closed); each default
// is the frame's own default rectangle, known only when the frame exists.
inline constexpr IntSetting WindowLeft(int present) {
    return {"Window", "Left", present};
}
inline constexpr IntSetting WindowTop(int present) {
    return {"Window", "Top", present};
}
inline constexpr IntSetting WindowRight(int present) {
    return {"Window", "Right", present};
}
inline constexpr IntSetting WindowBottom(int present) {
    return {"Window", "Bottom", present};
}
// The stage pane's width and the top row's height. Their readers default differently: the main
// frame to three quarters of the window's right edge and a top row that leaves the timeline its
// share, the stage view (which takes them as a stage position when it is too small to have a
// middle) to 600 and 400.
inline constexpr IntSetting StageWidth(int windowRight) {
    return {"Window", "Stage Width", windowRight * 3 / 4};
}
inline constexpr IntSetting StageHeight(int byDefault) {
    return {"Window", "Stage Height", byDefault};
}
inline constexpr IntSetting StageViewWidth{"Window", "Stage Width", 600};
inline constexpr IntSetting StageViewHeight{"Window", "Stage Height", 400};

// The three most recent shows, File1 the newest.
inline constexpr const char* RecentFileSection = "Recent File List";
inline constexpr int RecentFileCount = 3;

inline constexpr IntSetting JogAmt{"Player", "JogAmt", 1};
// True only when the stored value is exactly 1.
inline constexpr IntSetting MoveCamera{"Player", "MoveCamera", 0};
inline constexpr IntSetting PlayAudio{"Player", "PlayAudio", 1};

// Frames per 60 timeline pixels; the default is one second of frames.
inline constexpr IntSetting TimelineScale(int frameRate) {
    return {"Timeline", "Scale", (frameRate + 50) / 100};
}
inline constexpr IntSetting MovePlay{"Timeline", "MovePlay", 1};

inline constexpr IntSetting MovieWidth{"Movie", "Width", 720};
inline constexpr IntSetting MovieHeight{"Movie", "Height", 484};
inline constexpr IntSetting MovieFrameRate(int frameRate) {
    return {"Movie", "FrameRate", frameRate};
}
inline constexpr IntSetting MovieFormat{"Movie", "Format", 0};
// 1: the show's name, the scene's label and the timecode are burnt into each movie picture.
inline constexpr IntSetting MovieBurnIn{"Movie", "BurnIn", 0};
// The AVI compressor chosen in the codec dialog, its quality (1-100) and key-frame interval.
inline constexpr StringSetting MovieCodec{"Movie", "Codec", "mjpeg"};
inline constexpr IntSetting MovieQuality{"Movie", "Quality", 75};
inline constexpr IntSetting MovieKeyFrameEvery{"Movie", "KeyFrameEvery", 15};

inline constexpr IntSetting StartHold{"Conform", "StartHold", 3};
inline constexpr IntSetting EndHold{"Conform", "EndHold", 3};
inline constexpr IntSetting Reverse{"Conform", "Reverse", 0};
inline constexpr IntSetting MakeAVI{"Conform", "MakeAVI", 0};
// One hour of frames at the show's rate.
inline constexpr IntSetting TimecodeStart(int frameRate) {
    return {"Conform", "TimecodeStart", frameRate * 36};
}

// A fresh script window is 480 x 600 pixels: a page's width of lines, some thirty of them.
inline constexpr IntSetting ScriptWindowLeft{"Script", "WindowLeft", 100};
inline constexpr IntSetting ScriptWindowTop{"Script", "WindowTop", 100};
inline constexpr IntSetting ScriptWindowRight{"Script", "WindowRight", 579};
inline constexpr IntSetting ScriptWindowBottom{"Script", "WindowBottom", 699};

} // namespace Settings
