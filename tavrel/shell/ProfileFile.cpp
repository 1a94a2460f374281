/*
 * Converts a keyboard profile between database rows and an XML file, in both directions. For
 * export, BuildProfileDocument takes one snapshot of the profile and writes its sections, together
 * with the macros, inside the "info" element. Import has two stages: ReadProfileFile checks the
 * file and fills a ProfileFileContent without touching the database, then StoreImportedProfile
 * writes that content inside one transaction. Ids of advanced keys in the file serve only to link
 * its own sections and are replaced by newly stored ids. Section names, nesting and order have to
 * match between the writing and the reading half.
 */
#include "ProfileFile.h"

#include <algorithm>
#include <map>

#include "ImportChecks.h"
#include "KeyCodeTable.h"
#include "MacroFile.h"
#include "RecordAttributes.h"
#include "SettingsDatabase.h"

namespace {

// The limit itself is still accepted: 512 items pass and the 513th makes ReadItems refuse the
// file.
constexpr size_t kMaxItemsPerSection = 512;
constexpr size_t kMaxStepsPerAdvancedKey = 4;
// Light rows with this mode are left out of an exported file by WriteRows.
constexpr int kLightModeNotShown = 255;

// Writes the attributes of the element just added.
class ElementWriter {
public:
    explicit ElementWriter(XmlDocument& document) : m_document(document) {}
    ElementWriter& Add(const wchar_t* element) {
        m_document.AddElement(element);
        return *this;
    }
    ElementWriter& Number(const wchar_t* name, int value) {
        SetNumberAttribute(m_document, name, value);
        return *this;
    }
    ElementWriter& Text(const wchar_t* name, const CString& value) {
        SetTextAttribute(m_document, name, value);
        return *this;
    }
    // The record's exported fields.
    template <class Record>
    ElementWriter& Fields(const Record& record) {
        WriteAttributes(m_document, record);
        return *this;
    }

private:
    XmlDocument& m_document;
};

// For these types an assignment's macro_value holds the id of an advanced key, so an import has to
// check it against the file's advanced keys and later translate it to the stored id.
bool IsAdvancedKeyType(int type) { return type >= 14 && type <= 19; }

void WriteAdvancedKeys(XmlDocument& document, const ProfileSnapshot& profile) {
    // With no advanced keys the whole "adv_keys" element is left out; ReadProfileFile skips a
    // section it does not find.
    if (profile.advancedKeys.empty()) return;
    ElementWriter write(document);
    write.Add(L"adv_keys");
    document.EnterElement();
    // The two lists run in parallel: advancedKeySteps[i] holds the steps of advancedKeys[i], so it
    // needs an entry, possibly an empty one, for each key.
    for (size_t i = 0; i < profile.advancedKeys.size(); ++i) {
        write.Add(L"adv_item").Fields(*profile.advancedKeys[i]);
        const RecordList<KeyItemRecord>& steps = profile.advancedKeySteps[i];
        // The element has not been entered yet, so going on here keeps the position at the level
        // where the next "adv_item" belongs.
        if (steps.empty()) continue;
        document.EnterElement();
        write.Add(L"dks_keys");
        document.EnterElement();
        for (const auto& step : steps) {
            write.Add(L"dks_item").Fields(*step);
        }
        // Two levels were entered, the item and its "dks_keys", so two are left. With one missing,
        // the next "adv_item" would be nested inside this one.
        document.LeaveElement();
        document.LeaveElement();
    }
    document.LeaveElement();
}

// False when a macro or its steps could not be read: the file would lack them.
bool WriteMacros(XmlDocument& document, SettingsDatabase& database) {
    ElementWriter write(document);
    write.Add(L"macro_info");
    document.EnterElement();
    RecordList<MacroRecord> macros;
    // This takes all macros, not just those the profile uses, as they are not stored per profile.
    if (database.Macros().GetAllMacros(macros).Failed()) return false;
    for (const auto& macro : macros) {
        // The id is written apart from the record's fields, and ReadMacros likewise reads it apart
        // from them.
        write.Add(L"macro_item").Number(L"macro_id", macro->macro_id).Fields(*macro);
        RecordList<MacroStepRecord> steps;
        // Three outcomes are kept apart: a failed read gives up the export, no steps leaves the
        // macro without a "record_item", and otherwise the steps are written in the order read.
        // That order matters, because the import numbers them by position.
        const RowsRead read = database.Macros().GetMacroSteps(macro->macro_id, steps);
        if (read.Failed()) return false;
        if (read.Empty()) continue;
        document.EnterElement();
        write.Add(L"record_item");
        document.EnterElement();
        for (const auto& step : steps) {
            write.Add(L"item").Fields(*step);
        }
        document.LeaveElement();
        document.LeaveElement();
    }
    document.LeaveElement();
    return true;
}

// Unlike "adv_keys", these four section elements are written even when they have no items.
void WriteRows(XmlDocument& document, const ProfileSnapshot& profile) {
    ElementWriter write(document);
    write.Add(L"key_info");
    document.EnterElement();
    for (const auto& a : profile.keyMacros) {
        write.Add(L"item").Fields(*a);
    }
    document.LeaveElement();

    write.Add(L"perf_info");
    document.EnterElement();
    for (const auto& p : profile.keyPerfs) {
        write.Add(L"item").Fields(*p);
    }
    document.LeaveElement();

    write.Add(L"light_mode");
    document.EnterElement();
    for (const auto& l : profile.lights) {
        if (l->mode == kLightModeNotShown) continue;
        write.Add(L"item").Fields(*l);
    }
    document.LeaveElement();

    write.Add(L"key_light");
    document.EnterElement();
    for (const auto& c : profile.userLightColors) {
        write.Add(L"item").Text(L"key_name", KeyCodeTable::Instance().UsageToKeyName(c->key_code)).Fields(*c);
    }
    document.LeaveElement();
}

// ---- Reading ----

// Visits the elements of one name inside the current element, within the section limit.
template <typename Visit>
void ReadItems(XmlDocument& document, ImportChecks& checks, const wchar_t* name, size_t limit, Visit visit) {
    // Enters the current element and leaves it again on every path, a refusal included. The
    // visitor is called with the document placed on the found item and must leave as many levels
    // as it enters, or the next search would run at the wrong depth. A failed check ends the loop
    // before another item is read.
    document.EnterElement();
    size_t count = 0;
    while (checks.Passed() && document.FindElement(name)) {
        // A file with too many items is refused as a whole rather than cut short. With a limit of
        // 4, the fifth "dks_item" refuses it.
        if (++count > limit) {
            checks.Refuse(name);
            break;
        }
        visit();
    }
    document.LeaveElement();
}

void ReadAdvancedKeys(XmlDocument& document, ImportChecks& checks, ProfileFileContent& content) {
    ReadItems(document, checks, L"adv_item", kMaxItemsPerSection, [&] {
        ProfileFileContent::AdvancedKey entry;
        ReadAttributes(checks, entry.key);
        // The file's own id is kept beside the record, since the assignments refer to the key by
        // it and StoreSections maps it to the stored one.
        entry.fileId = entry.key.macro_id;
        // Ids must be unique in the file: two keys with the same id would make the assignments
        // pointing at it ambiguous, and the id map in StoreSections holds one stored id for each.
        for (const auto& other : content.advancedKeys)
            if (other.fileId == entry.fileId) checks.Refuse(L"macro_id");
        document.EnterElement();
        if (document.FindElement(L"dks_keys")) {
            ReadItems(document, checks, L"dks_item", kMaxStepsPerAdvancedKey,
                      [&] { ReadAttributes(checks, entry.steps.emplace_back()); });
        }
        document.LeaveElement();
        content.advancedKeys.push_back(entry);
    });
}

void ReadMacros(XmlDocument& document, ImportChecks& checks, ProfileFileContent& content) {
    ReadItems(document, checks, L"macro_item", kMaxItemsPerSection, [&] {
        ProfileFileContent::Macro entry;
        entry.macro.macro_id = checks.Number(L"macro_id", 0, stored_ranges::kMaxId);
        ReadAttributes(checks, entry.macro);
        document.EnterElement();
        if (document.FindElement(L"record_item")) {
            ReadItems(document, checks, L"item", macro_checks::kMaxSteps, [&] {
                MacroStepRecord step;
                ReadAttributes(checks, step);
                // Owner and index come from the step's place in the file, not from its attributes.
                // The list is measured before the step is added, so the third item gets index 2
                // and the numbering has no gaps.
                step.macro_id = entry.macro.macro_id;
                step.record_index = static_cast<int>(entry.steps.size());
                entry.steps.push_back(step);
            });
        }
        document.LeaveElement();
        content.macros.push_back(entry);
    });
}

void ReadAssignments(XmlDocument& document, ImportChecks& checks, ProfileFileContent& content) {
    ReadItems(document, checks, L"item", kMaxItemsPerSection, [&] {
        KeyMacroRecord a;
        ReadAttributes(checks, a);
        // An assignment of an advanced type must name a key already read from "adv_keys", which is
        // why that section is read first. StoreSections relies on this when it translates the ids.
        if (IsAdvancedKeyType(a.macro_type) &&
            std::none_of(content.advancedKeys.begin(), content.advancedKeys.end(),
                         [&](const ProfileFileContent::AdvancedKey& k) { return k.fileId == a.macro_value; }))
            checks.Refuse(L"macro_value");
        // Rows of the keyboard's default layer are dropped only after the checks above, so a bad
        // reference in such a row still refuses the file.
        if (!IsKeyboardDefaultLayer(a.fn_layer)) content.assignments.push_back(a);
    });
}

void ReadPerformance(XmlDocument& document, ImportChecks& checks, ProfileFileContent& content) {
    ReadItems(document, checks, L"item", kMaxItemsPerSection,
              [&] { ReadAttributes(checks, content.performance.emplace_back()); });
}

void ReadLightModes(XmlDocument& document, ImportChecks& checks, ProfileFileContent& content) {
    int active = 0;
    ReadItems(document, checks, L"item", kMaxItemsPerSection, [&] {
        LightRecord& l = content.lightModes.emplace_back();
        ReadAttributes(checks, l);
        // Counts only the modes marked active; the second one refuses the file, so StoreLightModes
        // never has to choose between two.
        if (l.status == 1 && ++active > 1) checks.Refuse(L"status");
    });
}

void ReadKeyColors(XmlDocument& document, ImportChecks& checks, ProfileFileContent& content) {
    ReadItems(document, checks, L"item", kMaxItemsPerSection, [&] {
        checks.Text(L"key_name");   // for the reader of the file; the key code names the key
        ReadAttributes(checks, content.keyColors.emplace_back());
    });
}

// The key an advanced key is bound to, from the assignments that point at it: the key
// code for DKS, MT and TGL, the second value for the key pairs of RS, SOCD and OKS.
int BoundKeyValue(const ProfileFileContent& content, const ProfileFileContent::AdvancedKey& key) {
    // The first matching assignment decides. For a key with file id 7 and type 14, an assignment
    // with macro_value 7 and key_code 4 gives 4; if the key's type were 18, the assignment's
    // macro_value2 would be returned instead. A key that no assignment points at gets 0.
    for (const KeyMacroRecord& a : content.assignments) {
        if (!IsAdvancedKeyType(a.macro_type) || a.macro_value != key.fileId) continue;
        return key.key.macro_type <= 16 ? a.key_code : a.macro_value2;
    }
    return 0;
}

// The file's light settings over the profile's rows of the same modes (a mode the
// profile lacks is ignored). Exactly one row stays active: the file's active mode when
// the profile has it, else the one active before, else the first effect.
bool StoreLightModes(SettingsDatabase& database, const std::vector<LightRecord>& items, int profile) {
    constexpr int kFirstEffect = 1;
    // Later sources override earlier ones: the first effect, then the row active now, then the
    // file's active mode. If mode 3 is active and the file marks mode 5, which the profile lacks,
    // the loop skips that item and mode 3 stays.
    int active = kFirstEffect;
    RecordList<LightRecord> rows;
    if (database.Lighting().GetLightsOfProfile(profile, rows).Failed()) return false;
    for (const auto& row : rows)
        if (row->status == 1) active = row->mode;
    for (const LightRecord& item : items) {
        // The stored row is read first and only the six light settings are replaced, so its other
        // fields survive the update.
        LightRecord stored;
        if (!database.Lighting().GetLight(profile, item.mode, stored)) continue;
        stored.brightness = item.brightness;
        stored.speed = item.speed;
        stored.direction = item.direction;
        stored.colorful = item.colorful;
        stored.colorindex = item.colorindex;
        stored.color_value = item.color_value;
        if (!database.Lighting().UpdateLight(item.mode, stored)) return false;
        if (item.status == 1) active = item.mode;
    }
    LightRecord chosen;
    if (!database.Lighting().GetLight(profile, active, chosen)) return true;   // a profile without light rows
    return database.Lighting().SetActiveLightMode(profile, active);
}

// Stops at the first failure, when earlier rows may already be written, so it has to run inside
// the caller's transaction. Advanced keys go first because the assignments need their new ids.
bool StoreSections(SettingsDatabase& database, const ProfileFileContent& content, int profile) {
    std::map<int, int> newIds;   // file's advanced-key id -> stored id
    for (const auto& entry : content.advancedKeys) {
        MagneticKeyRecord key = entry.key;
        key.profile = profile;
        key.name = CString();
        key.key_value = BoundKeyValue(content, entry);
        const int id = database.KeyAssignments().InsertMagneticKey(key);
        if (id <= 0) return false;
        // If the file's key 3 is stored as 41, assignments with macro_value 3 are written with 41
        // further down.
        newIds[entry.fileId] = id;
        for (KeyItemRecord step : entry.steps) {
            step.macro_id = id;
            if (database.KeyAssignments().InsertKeyItem(step) <= 0) return false;
        }
    }
    for (const auto& entry : content.macros) {
        MacroRecord local;
        // Settings and steps go only to a macro that exists here under that id.
        if (!database.Macros().GetMacro(entry.macro.macro_id, local)) continue;
        // Starting from the local macro keeps the fields not set here; just the play and delay
        // settings come from the file.
        MacroRecord updated = local;
        updated.play_times = entry.macro.play_times;
        updated.delay_type = entry.macro.delay_type;
        updated.delay_time = entry.macro.delay_time;
        updated.link_count = 0;
        // The old steps are removed even when the file has none for this macro, which then ends up
        // without steps.
        if (!database.Macros().UpdateMacro(updated) || !database.Macros().DeleteMacroSteps(local.macro_id)) return false;
        if (!entry.steps.empty() && !database.Macros().InsertMacroSteps(entry.steps)) return false;
    }
    if (!content.assignments.empty()) {
        std::vector<KeyMacroRecord> rows = content.assignments;
        for (KeyMacroRecord& row : rows) {
            row.profile = profile;
            // Indexing the map would add a 0 for an unknown id. ReadAssignments has refused such
            // references, so each id is present for content that passed ReadProfileFile.
            if (IsAdvancedKeyType(row.macro_type)) row.macro_value = newIds[row.macro_value];
        }
        if (!database.KeyAssignments().UpdateKeyMacros(rows)) return false;
    }
    if (!content.performance.empty()) {
        std::vector<KeyPerfRecord> rows = content.performance;
        for (KeyPerfRecord& row : rows) row.profile = profile;
        if (!database.KeyPerfs().UpdateKeyPerfs(rows)) return false;
    }
    if (!StoreLightModes(database, content.lightModes, profile)) return false;
    if (!content.keyColors.empty()) {
        std::vector<UserLightRgbRecord> rows = content.keyColors;
        for (UserLightRgbRecord& row : rows) row.profile = row.userlight_id = profile;
        // Fewer inserted rows than given counts as a failure of the whole import.
        if (database.Lighting().InsertUserLightColors(rows) != static_cast<int>(rows.size())) return false;
    }
    return true;
}

}  // namespace

bool BuildProfileDocument(XmlDocument& document, SettingsDatabase& database, int profile, const CString& name) {
    // The profile's rows come from one read: a failed read leaves the document unbuilt
    // rather than written with empty sections.
    ProfileSnapshot rows;
    if (!database.ReadProfile(profile, rows)) return false;
    document.SetDocument(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    ElementWriter write(document);
    write.Add(L"profile");
    document.EnterElement();
    write.Add(L"info").Text(L"name", name);
    document.EnterElement();
    WriteAdvancedKeys(document, rows);
    // Part of the document is already built at this point, so after a false result it must not be
    // saved.
    if (!WriteMacros(document, database)) return false;
    WriteRows(document, rows);
    document.LeaveElement();
    document.LeaveElement();
    return true;
}

// On failure `failure` names what was wrong: "file" for a size or load problem, "profile" for a
// missing root, else what the checks report. `content` may then be partly filled and must not be
// stored.
bool ReadProfileFile(const CString& path, ProfileFileContent& content, std::wstring& failure) {
    content = ProfileFileContent();
    XmlDocument document;
    if (!ImportChecks::FileSizeAllowed(path) || !document.Load(path.GetString())) {
        failure = L"file";
        return false;
    }
    if (!document.FindElement(L"profile")) {
        failure = L"profile";
        return false;
    }
    ImportChecks checks(document);
    document.EnterElement();
    if (!document.FindElement(L"info")) return true;   // an empty profile of no name
    content.name = checks.Text(L"name");
    document.EnterElement();
    // Each section is looked for after the previous one found.
    struct Section {
        const wchar_t* name;
        void (*read)(XmlDocument&, ImportChecks&, ProfileFileContent&);
    };
    // "adv_keys" has to come before "key_info", whose reader looks up the advanced keys already
    // collected.
    const Section sections[] = {
        {L"adv_keys", ReadAdvancedKeys}, {L"macro_info", ReadMacros},    {L"key_info", ReadAssignments},
        {L"perf_info", ReadPerformance}, {L"light_mode", ReadLightModes}, {L"key_light", ReadKeyColors},
    };
    for (const Section& section : sections) {
        if (!document.FindElement(section.name)) continue;
        section.read(document, checks, content);
        if (!checks.Passed()) break;
    }
    failure = checks.Failure();
    return checks.Passed();
}

int StoreImportedProfile(SettingsDatabase& database, const ProfileFileContent& content,
                         const std::function<int(const CString& name)>& createProfile) {
    // The profile is created inside the transaction, so that it and its contents form one unit.
    // createProfile must return a positive id; anything else ends the import before a section is
    // stored.
    int profile = 0;
    const bool stored = database.RunInOneTransaction([&] {
        profile = createProfile(content.name);
        return profile > 0 && StoreSections(database, content, profile);
    });
    // `profile` may hold an id although storing failed, so the transaction's result decides and 0
    // reports the failure.
    return stored ? profile : 0;
}
