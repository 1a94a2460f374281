// What the stored key assignments of the shown profile and layer name the keys by: the
// key assignment page reads them (any thread) and hands them, whole, to every page whose
// keyboard picture or list shows them (UI thread).
#pragma once

#include <vector>

#include "CString.h"
#include "KeyMacroRecord.h"
#include "MagneticKeyRecord.h"
#include "RecordList.h"

// One advanced key of the shown layer: the row of the key that plays it, its stored key,
// and for a DKS the names of its step rows (up to four).
struct AdvancedKeyLabel {
    const KeyMacroRecord* row = nullptr;   // one of KeyAssignmentLabels::rows
    MagneticKeyRecord key;
    std::vector<CString> stepNames;
    bool listed = true;   // a DKS without step rows counts but is not listed
};

struct KeyAssignmentLabels {
    static constexpr int kBaseLayer = 0;

    int layer = kBaseLayer;
    RecordList<KeyMacroRecord> rows;       // the shown layer's rows
    RecordList<KeyMacroRecord> baseRows;   // the base layer's rows while another is shown
    std::vector<AdvancedKeyLabel> advanced;

    // The base layer's rows, whichever layer is shown: pictures whose settings belong to
    // the physical key name it as the base layer does.
    const RecordList<KeyMacroRecord>& BaseLayerRows() const { return layer == kBaseLayer ? rows : baseRows; }
};
