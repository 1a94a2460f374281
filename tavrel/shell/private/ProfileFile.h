// Profile files: one profile (advanced keys, assignments, key performance, light modes
// and per-key colours) with every macro, as an XML document under the root "profile".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CString.h"
#include "KeyItemRecord.h"
#include "KeyMacroRecord.h"
#include "KeyPerfRecord.h"
#include "LightRecord.h"
#include "MacroRecord.h"
#include "MacroStepRecord.h"
#include "MagneticKeyRecord.h"
#include "UserLightRgbRecord.h"
#include "XmlDocument.h"

class SettingsDatabase;

struct ProfileFileContent {
    struct AdvancedKey {
        int fileId = 0;                   // the macro_id the file gives it
        MagneticKeyRecord key;
        std::vector<KeyItemRecord> steps;
    };
    struct Macro {
        MacroRecord macro;                // macro_id as in the file
        std::vector<MacroStepRecord> steps;
    };
    CString name;
    std::vector<AdvancedKey> advancedKeys;
    std::vector<Macro> macros;
    std::vector<KeyMacroRecord> assignments;
    std::vector<KeyPerfRecord> performance;
    std::vector<LightRecord> lightModes;
    std::vector<UserLightRgbRecord> keyColors;
};

// The document of a profile: name as the profile box shows it. False, with the document
// not to be saved, when the profile's rows could not be read.
bool BuildProfileDocument(XmlDocument& document, SettingsDatabase& database, int profile, const CString& name);

// Reads and checks a profile file. Sections are looked for in the order advanced keys,
// macros, assignments, performance, light modes, key colours, each after the previous
// one found. False (`failure` naming the first problem) for a file that cannot be read,
// is not XML, has no "profile" root or holds a value outside its range.
bool ReadProfileFile(const CString& path, ProfileFileContent& content, std::wstring& failure);

// Stores a checked profile file as a new profile, all in one transaction:
// `createProfile` inserts the profile with its default rows and makes it active and
// answers its id; the file's sections then update and add to those rows. Answers the
// new id, 0 when anything failed (and then nothing is stored).
int StoreImportedProfile(SettingsDatabase& database, const ProfileFileContent& content,
                         const std::function<int(const CString& name)>& createProfile);
