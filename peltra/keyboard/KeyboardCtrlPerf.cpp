// The keys' performance values: switch type, rapid trigger, actuation, dead zones, live
// travel and calibration readings, per key by code and in bulk. Every operation that
// finds or walks keys holds the key-list lock (the worker empties and refills the list on
// every reconnect) and asks for its repaint after releasing it: of the keys whose look
// changed where the mode draws changed keys only, else of the whole picture.
#include "KeyboardCtrl.h"
#include "KeyLookChange.h"

namespace {

// A mode-only change of the rapid-trigger word: flag bits 4-7 stay, higher bits go.
int WithMode(int word, int mode) { return (word & 0xF0) + mode; }

// The distances and the dead-zone state that the bulk setters write together.
void StoreDistances(KEY_INFO& key, int actuation, int press, int release, int topDeadZone, int bottomDeadZone,
                    int deadZoneState) {
    // The values go in as given, with no clamp of the actuation against the dead zones, unlike in
    // SetDeadZoneValue. They must be in the step m_precision holds now, because SetPrecision later
    // rescales whatever is stored here.
    key.actuation = actuation;
    key.pressSensitivity = press;
    key.releaseSensitivity = release;
    key.topDeadZone = topDeadZone;
    key.bottomDeadZone = bottomDeadZone;
    key.deadZoneState = deadZoneState;
}

}  // namespace

// The callback runs with the key lock held, so it should stay short and send no notifications. The
// reference it gets must not be kept: once the lock is gone the worker may empty the list. Entries
// are dereferenced without a null check.
template <typename Change>
void KeyboardCtrl::ForEachKey(bool checkedOnly, Change change) {
    ScopedLock lock(m_keyLock);
    for (KEY_INFO* key : m_keys) {
        if (!checkedOnly || key->checked != 0) change(*key);
    }
}

// The mode decides how the change is applied. When the whole picture is redrawn anyway, the
// callback runs directly on each key; otherwise it goes through ChangeKeyLook, so that
// RepaintChangedKeys can limit itself to keys that look different. The repaint is requested even
// if no key was checked.
template <typename Change>
void KeyboardCtrl::ChangeKeys(bool checkedOnly, Change change) {
    if (!RedrawsChangedKeys()) {
        ForEachKey(checkedOnly, change);
        RequestRepaint();
        return;
    }
    ForEachKey(checkedOnly, [&](KEY_INFO& key) { ChangeKeyLook(key, change); });
    RepaintChangedKeys();
}

// Unlike ChangeKeys, this uses ChangeKeyLook in both modes and only then chooses the kind of
// repaint. The inner block exists to end the lock before that request.
template <typename Change>
void KeyboardCtrl::ChangeKey(int code, Change change) {
    {
        ScopedLock lock(m_keyLock);
        KEY_INFO* key = FindKey(code);
        // An unknown code changes nothing and also skips the repaint; leaving the block releases
        // the lock.
        if (!key) return;
        ChangeKeyLook(*key, change);
    }
    if (RedrawsChangedKeys())
        RepaintChangedKeys();
    else
        RequestRepaint();
}

// The overloads differ mainly in the number of int arguments, so dropping or adding one compiles
// and silently picks another: nine address a key by code, eight or seven the checked keys, six a
// code again, four the whole list.
void KeyboardCtrl::SetKeyPerfInfo(int code, int switchType, int rapidTrigger, int actuation, int press, int release,
                                  int topDeadZone, int bottomDeadZone, int deadZoneState) {
    ChangeKey(code, [&](KEY_INFO& key) {
        key.switchType = switchType;
        key.rapidTrigger = rapidTrigger;
        StoreDistances(key, actuation, press, release, topDeadZone, bottomDeadZone, deadZoneState);
    });
}

void KeyboardCtrl::SetKeyPerfInfo(const std::vector<KeyPerfValues>& keys) {
    bool found = false;
    {
        // One lock spans the whole batch, so the worker cannot refill the list between two
        // entries, and the batch ends in a single repaint.
        ScopedLock lock(m_keyLock);
        for (const KeyPerfValues& v : keys) {
            KEY_INFO* key = FindKey(v.code);
            // A code that is not in the list is skipped and the rest still apply. If a code occurs
            // twice, the later entry overwrites the earlier one.
            if (!key) continue;
            found = true;
            ChangeKeyLook(*key, [&](KEY_INFO& k) {
                k.switchType = v.switchType;
                k.rapidTrigger = v.rapidTrigger;
                StoreDistances(k, v.actuation, v.press, v.release, v.topDeadZone, v.bottomDeadZone, v.deadZoneState);
            });
        }
    }
    // An empty batch, or one without a known code, asks for no repaint.
    if (!found) return;
    if (RedrawsChangedKeys())
        RepaintChangedKeys();
    else
        RequestRepaint();
}

void KeyboardCtrl::SetKeyPerfInfo(int switchType, int rapidTrigger, int actuation, int press, int release,
                                  int topDeadZone, int bottomDeadZone, int deadZoneState) {
    ChangeKeys(true, [&](KEY_INFO& key) {
        key.switchType = switchType;
        key.rapidTrigger = rapidTrigger;
        StoreDistances(key, actuation, press, release, topDeadZone, bottomDeadZone, deadZoneState);
    });
}

void KeyboardCtrl::SetKeyPerfInfo(int rapidTriggerMode, int actuation, int press, int release, int topDeadZone,
                                  int bottomDeadZone, int deadZoneState) {
    ChangeKeys(true, [&](KEY_INFO& key) {
        // A stored word of 0x123 with mode 2 becomes 0x20 + 2 = 0x22. The mode is added unmasked,
        // so it must lie within 0-15 to leave the flag bits alone.
        key.rapidTrigger = WithMode(key.rapidTrigger, rapidTriggerMode);
        StoreDistances(key, actuation, press, release, topDeadZone, bottomDeadZone, deadZoneState);
    });
}

void KeyboardCtrl::SetKeyPerfInfo(int code, int rapidTrigger, int actuation, int press, int release, int modeOnly) {
    // Every key with the code, not only the first.
    ChangeKeys(false, [&](KEY_INFO& key) {
        // This return leaves only the callback; the walk goes on to the next key.
        if (key.code != code) return;
        key.actuation = actuation;
        // Actuation is written either way. With modeOnly set, the flag bits survive and both
        // sensitivities are stored; without it the whole word is replaced and press and release
        // are ignored.
        if (modeOnly != 0) {
            key.rapidTrigger = WithMode(key.rapidTrigger, rapidTrigger);
            key.pressSensitivity = press;
            key.releaseSensitivity = release;
        } else {
            key.rapidTrigger = rapidTrigger;
        }
    });
}

void KeyboardCtrl::SetKeyPerfInfo(int rapidTrigger, int actuation, int press, int release) {
    ChangeKeys(false, [&](KEY_INFO& key) {
        key.rapidTrigger = rapidTrigger;
        key.actuation = actuation;
        key.pressSensitivity = press;
        key.releaseSensitivity = release;
    });
}

// If the code is unknown the output keeps its old value, so callers must initialise it first. The
// longer overload behaves the same way.
void KeyboardCtrl::GetKeyPerfInfo(int code, int& rapidTrigger) {
    ScopedLock lock(m_keyLock);
    if (const KEY_INFO* key = FindKey(code)) rapidTrigger = key->rapidTrigger;
}

void KeyboardCtrl::GetKeyPerfInfo(int code, int& switchType, int& rapidTrigger, int& actuation, int& press,
                                  int& release, int& topDeadZone, int& bottomDeadZone, int& deadZoneState) {
    ScopedLock lock(m_keyLock);
    const KEY_INFO* key = FindKey(code);
    if (!key) return;
    switchType = key->switchType;
    rapidTrigger = key->rapidTrigger;
    actuation = key->actuation;
    press = key->pressSensitivity;
    release = key->releaseSensitivity;
    topDeadZone = key->topDeadZone;
    bottomDeadZone = key->bottomDeadZone;
    deadZoneState = key->deadZoneState;
}

void KeyboardCtrl::SetKeyActuation(int actuation) {
    ChangeKeys(true, [&](KEY_INFO& key) { key.actuation = actuation; });
}

// Despite the shared name, this overload leaves the actuation alone and stores the live travel of
// one key.
void KeyboardCtrl::SetKeyActuation(int code, int liveTravel) {
    ChangeKey(code, [&](KEY_INFO& key) { key.liveTravel = liveTravel; });
}

void KeyboardCtrl::SetKeyRapidTrigger(int mode, int press, int release) {
    ChangeKeys(true, [&](KEY_INFO& key) {
        key.rapidTrigger = WithMode(key.rapidTrigger, mode);
        key.pressSensitivity = press;
        key.releaseSensitivity = release;
    });
}

// Applies to every key, checked or not, and neither the top dead zone nor the actuation is
// adjusted to match.
void KeyboardCtrl::SetBottomrapidtrigger(int deadZoneState, int bottomDeadZone) {
    ChangeKeys(false, [&](KEY_INFO& key) {
        key.deadZoneState = deadZoneState;
        key.bottomDeadZone = bottomDeadZone;
    });
}

// Covers all keys, whereas SetKeySwitchType covers the checked ones.
void KeyboardCtrl::SetKeyPerfSwitchType(int switchType) {
    ChangeKeys(false, [&](KEY_INFO& key) { key.switchType = switchType; });
}

void KeyboardCtrl::SetKeySwitchType(int switchType) {
    ChangeKeys(true, [&](KEY_INFO& key) { key.switchType = switchType; });
}

// Returns the type the checked keys share, -1 if none is checked, or -2 if they differ. Types 3,
// 3, 5 take the result from -1 to 3, 3 and then -2, which no later key can undo.
int KeyboardCtrl::GetKeySwicthType() {
    int common = -1;
    ForEachKey(true, [&](KEY_INFO& key) {
        if (common == -1)
            common = key.switchType;
        else if (common != key.switchType)
            common = -2;
    });
    return common;
}

void KeyboardCtrl::SetDeadZoneValue(int topDeadZone, int bottomDeadZone, int deadZoneState) {
    // SetPrecision refuses a step of 0 or less, so the division is safe.
    const int step = m_precision[1];
    ChangeKeys(true, [&](KEY_INFO& key) {
        // The clamp uses the new zones passed in, not those stored in the key, and adjusts each
        // key's own actuation.
        key.actuation = ActuationWithinDeadZones(key.actuation, topDeadZone, bottomDeadZone, step);
        key.topDeadZone = topDeadZone;
        key.bottomDeadZone = bottomDeadZone;
        key.deadZoneState = deadZoneState;
    });
}

// Changes the state alone; the distances stay and the actuation is not clamped again.
void KeyboardCtrl::SetDeadZoneState(int deadZoneState) {
    ChangeKeys(true, [&](KEY_INFO& key) { key.deadZoneState = deadZoneState; });
}

void KeyboardCtrl::SetKeyCalibration(int code, int travel, int status, int distance, int maximum) {
    ChangeKey(code, [&](KEY_INFO& key) {
        key.calibrationTravel = travel;
        key.calibrationStatus = status;
        key.calibrationDistance = distance;
        // The maximum only rises here: readings of 30, 34 and 32 leave 34. ResetKeyCalibration
        // brings it back to 0.
        if (maximum > key.calibrationMaximum) key.calibrationMaximum = maximum;
    });
}

void KeyboardCtrl::ResetKeyCalibration() {
    ChangeKeys(false, [](KEY_INFO& key) {
        key.calibrationTravel = 0;
        key.calibrationStatus = 0;
        key.calibrationDistance = 0;
        key.calibrationMaximum = 0;
    });
}

void KeyboardCtrl::SetShowActuation(int show) {
    m_nShowActuation = show;
    RequestRepaint();
}

void KeyboardCtrl::SetPrecision(const PRECISION& precision) {
    // A step of 0 or less would divide by zero here and in the dead-zone clamp.
    if (precision[1] <= 0) return;
    // The factor is rounded to single precision and the products truncated in it, so
    // 36 at step 2 becomes 24 at step 3 (36 x 0.6666667 = 24.000001).
    const float factor = static_cast<float>(static_cast<double>(m_precision[1]) / precision[1]);
    const auto scale = [factor](int& value) {
        // The volatile float forces rounding to single precision before the cast. From step 7 to
        // 10, a value of 10 gives 6.9999999, which rounds to 7; truncated at higher precision it
        // would become 6.
        const volatile float product = static_cast<float>(value) * factor;
        // Truncation loses fractions, so switching back and forth can drift: 35 at step 2 becomes
        // 23 at step 3, then 34 at step 2 again.
        value = static_cast<int>(product);
    };
    {
        ScopedLock lock(m_keyLock);
        // The factor above had to be taken from the old step before this overwrite. Replacing the
        // precision under the same lock as the rescaling keeps other lock holders from seeing new
        // steps with old distances.
        m_precision = precision;
        for (KEY_INFO* key : m_keys) {
            // Only these five distances are converted; live travel and the calibration readings
            // keep their numbers.
            scale(key->actuation);
            scale(key->pressSensitivity);
            scale(key->releaseSensitivity);
            scale(key->topDeadZone);
            scale(key->bottomDeadZone);
        }
    }
    RequestRepaint();
}
