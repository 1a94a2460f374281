// The window's side of its device session: what the session tells the host, brought onto
// the pages.
#include <map>

#include "KeyboardDlg.h"

void KeyboardDlg::PaintLightingKeys(const std::vector<std::pair<int, int>>& colors) {
    // A redraw rebuilds the whole picture: it is asked for only when a key the picture
    // shows changes colour (with no key shown there is nothing to compare).
    std::map<int, int> shown;
    for (const LightingKeyColor& key : GetLightingKeyColors()) shown[key.keyCode] = key.color[0] | key.color[1] << 8 | key.color[2] << 16;
    // Only the keys whose colour differs are written.
    bool changed = shown.empty();
    for (const auto& [code, color] : colors) {
        const auto at = shown.find(code);
        if (at != shown.end() && at->second == (color & 0xFFFFFF)) continue;
        if (at != shown.end()) changed = true;
        SetLightingKeyColor(code, color);
    }
    if (changed) RedrawLightingPicture();
}
