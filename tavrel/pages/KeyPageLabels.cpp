// What the stored key assignments look like: the rows of the shown profile and layer
// (and of the base layer), with the layer's advanced keys, read on any thread and shown
// on the UI thread: on the page's own picture here, on the other pages' pictures and
// lists by those pages. A refresh on the worker asks the UI thread for the profile and
// layer (and waits), reads the rows, and posts the labels to the UI thread.
#include "KeyPage.h"

#include <cstdint>
#include <memory>

#include "AdvancedKeyType.h"
#include "AdvancedKeyValues.h"
#include "DeviceSession.h"
#include "KeyAssignmentLabels.h"
#include "KeyPageHost.h"
#include "KeyPictureLabels.h"
#include "KeyboardCtrl.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"

void KeyPage::Refresh() {
    // The rows are read here (any thread); the profile and the layer are the UI thread's,
    // and the controls change there.
    int profile = 0, layer = 0;
    // Waited for: the rows read next are those of the answer.
    m_host.RunOnUiThread([&] {
        profile = m_host.SelectedKeyProfile();
        layer = m_shared.CurrentLayer();
    });
    const std::uint64_t generation = SettingsDatabase::GetInstance().KeyAssignmentGeneration();
    std::shared_ptr<const KeyAssignmentLabels> labels = ReadKeyLabels(profile, layer);
    // The worker reads nothing back: posted. A refill of the pictures by a later layout
    // load comes with its own refresh, which runs after this one. Rows read for a profile
    // or layer that is no longer shown are dropped: the change of profile or layer made
    // meanwhile has its own refresh, and these labels would cover its labels. Rows some
    // store of key assignments may have changed since they were read (an assignment the
    // user made meanwhile, whose own labels are already shown) are read again here.
    m_host.PostToUiThread([this, labels, profile, layer, generation] {
        if (m_host.SelectedKeyProfile() != profile || m_shared.CurrentLayer() != layer) return;
        if (SettingsDatabase::GetInstance().KeyAssignmentGeneration() != generation) {
            ShowKeyLabels(*ReadKeyLabels(profile, layer));
            return;
        }
        ShowKeyLabels(*labels);
    });
}

std::shared_ptr<const KeyAssignmentLabels> KeyPage::ReadKeyLabels(int profile, int layer) {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    auto labels = std::make_shared<KeyAssignmentLabels>();
    labels->layer = layer;
    // Labels show what could be read (rows that could not be read show none).
    if (profile > 0) (void)db.KeyAssignments().GetKeyMacrosOfLayer(profile, layer, labels->rows);
    if (profile > 0 && layer != KeyAssignmentLabels::kBaseLayer)
        (void)db.KeyAssignments().GetKeyMacrosOfLayer(profile, KeyAssignmentLabels::kBaseLayer, labels->baseRows);
    for (const auto& row : labels->rows) {
        if (!IsAdvancedKeyType(row->macro_type)) continue;
        AdvancedKeyLabel entry{row.get(), MagneticKeyRecord(), {}};
        if (!db.KeyAssignments().GetMagneticKey(row->macro_value, entry.key)) entry.key = MagneticKeyRecord();
        if (row->macro_type == ADVKEY_DKS) {
            RecordList<KeyItemRecord> steps;
            (void)db.KeyAssignments().GetKeyItems(entry.key.macro_id, steps);
            for (size_t i = 0; i < steps.size() && i < static_cast<size_t>(DeviceSession::kDksSteps); ++i)
                entry.stepNames.push_back(steps[i]->key_name);
            entry.listed = !steps.empty();
        }
        labels->advanced.push_back(std::move(entry));
    }
    return labels;
}

void KeyPage::ShowKeyLabels(const KeyAssignmentLabels& labels) {
    // Macros made, renamed or deleted since the macro cells were filled.
    RefillMacroCatalogue();
    if (KeyboardCtrl* picture = Picture()) {
        LabelPictureKeys(*picture, labels.rows);
        LabelAdvancedKeys(*picture, labels.advanced);
    }
    m_host.ShowKeyLabelsOnOtherPages(labels);
}
