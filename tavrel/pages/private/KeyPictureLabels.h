// Naming the keys of a keyboard picture by the stored assignments (UI thread).
#pragma once

#include <vector>

#include "KeyAssignmentLabels.h"

class KeyboardCtrl;

// The keys the rows name get their rows' labels and types (the key tips of before are
// dropped), and the picture draws them again.
void LabelPictureKeys(KeyboardCtrl& picture, const RecordList<KeyMacroRecord>& rows);
// The keys of the advanced keys get the label and type of the row that plays them: both
// keys of a pair. The picture draws them at its next redraw.
void LabelAdvancedKeys(KeyboardCtrl& picture, const std::vector<AdvancedKeyLabel>& advanced);
