// The performance page's key values: loading them from rows, the page's edits with the
// keyboard's limits, and storing them into rows.
#include "KeyPerfModel.h"

#include <algorithm>

namespace {

// A mode-only change of the rapid-trigger word: flag bits 4-7 stay, higher bits go.
int WithMode(int word, int mode) { return (word & 0xF0) + mode; }

}  // namespace

void KeyPerfModel::RaiseToKeyboardMinimum(KeyPerfValues& values) const {
    // The picture shows an actuation below the keyboard's least one (and, with rapid
    // trigger on, a sensitivity below its least one) as that least value: the page keeps
    // and stores what it shows.
    values.actuation = std::max({values.actuation, m_precision[3], stored_ranges::kLeastActuationSteps});
    // The low four bits are the mode. A word of 0x30 has mode 0, so press and release stay as they
    // are; 0x32 has mode 2, so both are raised to the least value.
    if ((values.rapidTrigger & 0x0F) != 0) {
        values.press = std::max(values.press, m_precision[4]);
        values.release = std::max(values.release, m_precision[4]);
    }
}

// A key not loaded before starts from default values. The limits are applied after the change, so
// no edit can leave a value below the keyboard's least one.
template <typename Change>
void KeyPerfModel::Edit(const std::vector<int>& keys, Change change) {
    for (int code : keys) {
        KeyPerfValues& values = m_keys.try_emplace(code).first->second;
        change(values);
        RaiseToKeyboardMinimum(values);
    }
}

// Replaces all values, dropping edits not yet stored. Dead zones are clamped and low values raised
// on the way in, so a later StoreInto may write other numbers than were read. Of two rows with one
// key code the last wins.
void KeyPerfModel::Load(const RecordList<KeyPerfRecord>& rows) {
    m_keys.clear();
    for (const auto& row : rows) {
        KeyPerfValues values;
        values.switchType = row->switch_type;
        values.rapidTrigger = row->key_mode;
        values.actuation = row->key_actuation;
        values.press = row->rt_press;
        values.release = row->rt_release;
        values.topDeadZone = ClampDeadZone(row->press_deadzone);
        values.bottomDeadZone = ClampDeadZone(row->release_deadzone);
        values.deadZoneState = row->deadzone_state;
        RaiseToKeyboardMinimum(values);
        m_keys[row->key_code] = values;
    }
}

KeyPerfValues KeyPerfModel::ValuesOf(int keyCode) const {
    const auto found = m_keys.find(keyCode);
    return found == m_keys.end() ? KeyPerfValues{} : found->second;
}

// Overwrites rows that exist and adds none: a key edited without a row here is not stored, and a
// row without values in the model stays as it was.
void KeyPerfModel::StoreInto(RecordList<KeyPerfRecord>& rows) const {
    for (auto& row : rows) {
        const auto found = m_keys.find(row->key_code);
        if (found == m_keys.end()) continue;
        const KeyPerfValues& values = found->second;
        row->switch_type = values.switchType;
        row->key_mode = values.rapidTrigger;
        row->key_actuation = values.actuation;
        row->rt_press = values.press;
        row->rt_release = values.release;
        row->press_deadzone = values.topDeadZone;
        row->release_deadzone = values.bottomDeadZone;
        row->deadzone_state = values.deadZoneState;
    }
}

void KeyPerfModel::SetActuation(const std::vector<int>& keys, int actuation) {
    Edit(keys, [&](KeyPerfValues& values) { values.actuation = actuation; });
}

void KeyPerfModel::SetDeadZones(const std::vector<int>& keys, int top, int bottom, int state) {
    const int step = m_precision[1];
    Edit(keys, [&](KeyPerfValues& values) {
        // Fitted to the new zones first; Edit then still raises the result to the keyboard's least
        // actuation.
        values.actuation = ActuationWithinDeadZones(values.actuation, top, bottom, step);
        values.topDeadZone = top;
        values.bottomDeadZone = bottom;
        values.deadZoneState = state;
    });
}

void KeyPerfModel::SetDeadZoneState(const std::vector<int>& keys, int state) {
    Edit(keys, [&](KeyPerfValues& values) { values.deadZoneState = state; });
}

void KeyPerfModel::SetRapidTrigger(const std::vector<int>& keys, int mode, int press, int release) {
    Edit(keys, [&](KeyPerfValues& values) {
        // Only the mode changes: a word of 0x35 with mode 2 becomes 0x32, and 0x135 becomes 0x32
        // too.
        values.rapidTrigger = WithMode(values.rapidTrigger, mode);
        values.press = press;
        values.release = release;
    });
}

void KeyPerfModel::SetSwitchType(const std::vector<int>& keys, int switchType) {
    Edit(keys, [&](KeyPerfValues& values) { values.switchType = switchType; });
}

void KeyPerfModel::ApplyPreset(const std::vector<int>& keys, int mode, int actuation, int press, int release) {
    Edit(keys, [&](KeyPerfValues& values) {
        // The flag bits 4-7 survive a preset, while the dead zones below are reset.
        values.rapidTrigger = WithMode(values.rapidTrigger, mode);
        values.actuation = actuation;
        values.press = press;
        values.release = release;
        values.topDeadZone = 0;
        values.bottomDeadZone = 0;
        values.deadZoneState = 0;
    });
}

void KeyPerfModel::SetActuationAndRapidTrigger(int keyCode, int actuation, int rapidTrigger) {
    Edit({keyCode}, [&](KeyPerfValues& values) {
        values.actuation = actuation;
        // Replaces the whole word, flags included, so the caller must pass a complete word and not
        // a bare mode.
        values.rapidTrigger = rapidTrigger;
    });
}
