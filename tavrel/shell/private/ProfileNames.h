// The names of profiles: the name a stored profile is shown with, and the first free
// default name of the form "<prefix> <n>".
#pragma once

#include <vector>

#include "CString.h"

class MComboBox;

// A stored name that begins with "配置方案" or, failing that, with "Profile" is shown
// with that beginning replaced by the prefix (the language's word for a profile); the
// comparison is exact and case-sensitive. Any other name is shown as stored.
CString ShownProfileName(const CString& stored, const CString& prefix);
// The first "<prefix> <n>" (n from 1) that equals none of the texts; the candidate for
// n = 1000 when all up to it are taken.
CString MakeUniqueProfileName(const CString& prefix, const std::vector<CString>& taken);
// The same against the items of the box.
CString MakeUniqueProfileName(const CString& prefix, MComboBox& box);
