#pragma once

// Why play ended, as the player's PlayEnded tells whoever waits for it (batch record waits for
// each show to end before it goes on to the next).
enum class PlayEnd {
    EndReached, // the show's last frame, or frame 0 in reverse, reached with the loop off
    KeyPressed, // a key pressed during play
    Clicked,    // a left double-click during play
    Command,    // Stop asked by a command: the stop button, a jog, play pressed again, a program
    Error,      // play could not go on: the show has no frames to play
};
