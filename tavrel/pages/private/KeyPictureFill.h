// Making a keyboard picture's keys from a loaded layout (any thread: under the picture's
// key lock).
#pragma once

class KeyboardCtrl;
struct KeyboardLayout;

// The picture's keys cleared and made again from the layout, each an unlit key; with a
// keyboard in the layout, the picture takes its size and colour.
void FillPictureKeys(KeyboardCtrl& picture, const KeyboardLayout& layout);
