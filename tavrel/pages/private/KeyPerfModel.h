// The performance page's values of the keys of the profile it shows, by key code: what
// the page loads from the profile's "t_key_perf_data" rows, what its handlers change and
// what its saves store. The keyboard picture only shows them: the page hands them to it,
// and a picture the worker refills with the layout's keys is given them again, so that a
// save never depends on what the picture holds at that moment.
//
// UI thread only (the page's load, handlers and saves all run there).
#pragma once

#include <map>
#include <vector>

#include "KeyPerfRecord.h"
#include "KeyboardCtrl.h"
#include "RecordList.h"

// The eight travel values of one key; distances in travel steps. A key without values of
// its own has these, the values a key the layout adds to the picture starts with.
struct KeyPerfValues {
    int switchType = 0;
    int rapidTrigger = 0;   // the row's key_mode: bits 0-3 the rapid-trigger mode (0 off), bits 4-7 flags
    int actuation = 36;
    int press = 2;
    int release = 5;
    int topDeadZone = 2;
    int bottomDeadZone = 5;
    int deadZoneState = 0;   // non-zero: dead zones on

    bool operator==(const KeyPerfValues&) const = default;
};

class KeyPerfModel {
public:
    // `precision`: the step (full travel in steps), the least actuation and the least
    // rapid-trigger sensitivity the keyboard takes.
    explicit KeyPerfModel(const PRECISION& precision) : m_precision(precision) {}

    // The keys' values from the profile's rows, replacing every value held before. Dead
    // zones beyond what the keyboard's field holds become its most.
    void Load(const RecordList<KeyPerfRecord>& rows);
    // The key's values: its own, else those of a new key.
    KeyPerfValues ValuesOf(int keyCode) const;
    // Every row whose key has values of its own takes them; the other rows keep theirs.
    void StoreInto(RecordList<KeyPerfRecord>& rows) const;

    // The page's edits, each on the keys given; a key without values of its own starts
    // from those of a new key.
    void SetActuation(const std::vector<int>& keys, int actuation);
    // Dead zones and their state; the actuation is kept between the top dead zone and
    // the full travel less the bottom one.
    void SetDeadZones(const std::vector<int>& keys, int top, int bottom, int state);
    void SetDeadZoneState(const std::vector<int>& keys, int state);
    // The rapid-trigger mode (bits 0-3; flag bits 4-7 kept, higher bits dropped) and
    // both sensitivities.
    void SetRapidTrigger(const std::vector<int>& keys, int mode, int press, int release);
    void SetSwitchType(const std::vector<int>& keys, int switchType);
    // A preset: the mode as SetRapidTrigger sets it, the actuation, both sensitivities,
    // and the dead zones off and 0.
    void ApplyPreset(const std::vector<int>& keys, int mode, int actuation, int press, int release);
    // The actuation and the whole rapid-trigger word of one key (a key pair of the
    // advanced-key page).
    void SetActuationAndRapidTrigger(int keyCode, int actuation, int rapidTrigger);

private:
    // Applies change to each key, then raises values below the keyboard's least ones.
    template <typename Change>
    void Edit(const std::vector<int>& keys, Change change);
    void RaiseToKeyboardMinimum(KeyPerfValues& values) const;

    PRECISION m_precision;
    std::map<int, KeyPerfValues> m_keys;
};
