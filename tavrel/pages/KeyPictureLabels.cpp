/*
 * Puts stored key rows on a keyboard picture as labels. The page labels every row's own key first
 * and the advanced keys after that, so an advanced label replaces the plain one.
 */
#include "KeyPictureLabels.h"

#include "AdvancedKeyValues.h"
#include "KeyboardCtrl.h"

namespace {
void LabelKey(KeyboardCtrl& picture, int keyCode, const KeyMacroRecord& row) {
    picture.SetKeyItemInfo(keyCode, row.macro_desc, row.macro_type, row.macro_desc);
}
}  // namespace

void LabelPictureKeys(KeyboardCtrl& picture, const RecordList<KeyMacroRecord>& rows) {
    picture.ResetTipKey();
    for (const auto& row : rows) LabelKey(picture, row->key_code, *row);
    picture.UpdateControl(TRUE, FALSE);
}

void LabelAdvancedKeys(KeyboardCtrl& picture, const std::vector<AdvancedKeyLabel>& advanced) {
    for (const AdvancedKeyLabel& entry : advanced) {
        const KeyMacroRecord& row = *entry.row;
        if (IsKeyPairType(row.macro_type)) {
            // One row labels both keys of a pair, whose codes are packed together in key_value.
            LabelKey(picture, PairFirstKey(entry.key.key_value), row);
            LabelKey(picture, PairSecondKey(entry.key.key_value), row);
        } else {
            LabelKey(picture, row.key_code, row);
        }
    }
}
