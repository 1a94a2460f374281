// An animated lighting effect of the simulated keyboard: its live key colours (read with
// 0xDE) move on by one frame every `periodMs`, as a keyboard running a wave effect
// reports them. Frame f of position p is a colour of a hue wheel; with a stride of n only
// every n-th position changes in a frame (positions p with p % n == f % n), the others
// keep theirs, so a stride of 1 changes every key at every frame.
//
// A read takes the frame due when the answer to its first piece (address 0) leaves the
// keyboard, so the pieces of one read never mix two frames; with answers that take their
// own time (SimKeyboard::SetAnswerLatency with a range) that frame is the one of the
// answer's moment, not the request's. Reset of the keyboard ends the animation.
#pragma once

#include <cstdint>
#include <vector>

namespace simkbd {

class SimKeyboard;

// The environment variables that start the animation in the drop-in hidapi.dll, so that
// the real program can be measured against an animated effect: the period in ms, and
// the stride (1 when not set).
constexpr const char* kLiveColorPeriodVariable = "SIMKBD_LIVE_COLOR_PERIOD_MS";
constexpr const char* kLiveColorStrideVariable = "SIMKBD_LIVE_COLOR_STRIDE";
// The name of a file mapping of one 32-bit count (made by whoever measures) that every
// read of the animated colours adds one to, at its first piece: how often a program
// reads them, counted from outside it.
constexpr const char* kLiveColorReadCounterVariable = "SIMKBD_LIVE_COLOR_READ_COUNTER";

// Starts (or restarts from frame 0) the animation; a period of 0 or less stops it and
// leaves the live colours as they are.
void AnimateLiveColors(SimKeyboard& keyboard, int periodMs, int stride = 1);
// Starts the animation the environment asks for; nothing when it asks for none.
void AnimateLiveColorsFromEnvironment(SimKeyboard& keyboard);
// The 384-byte live colour image of a frame (three bytes a position, 128 positions).
std::vector<uint8_t> AnimatedLiveColors(int frame, int stride = 1);
// How many frames the animation has moved on since it started (0 when it runs none).
int AnimatedLiveColorFrame();

}  // namespace simkbd
