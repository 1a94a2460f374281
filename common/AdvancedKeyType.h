// The advanced-key kinds that can be bound to a key, shared by the keyboard picture (a
// key's type and the pick rules), the advanced-key editors and lists, and the stored key
// records.
#pragma once

enum AdvancedKeyType : int {
    ADVKEY_DKS = 14,
    ADVKEY_MT = 15,
    ADVKEY_TGL = 16,
    ADVKEY_RS = 17,
    ADVKEY_SOCD = 18,
    ADVKEY_OKS = 19,
};
