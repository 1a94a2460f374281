// The keyboard layout file ("layouts\<folder>.xml" beside the program): the picture's
// size and colour, every key with its code, label, rectangle and matrix position, and
// the lighting capabilities.
#pragma once

#include <windows.h>

#include <vector>

#include "CString.h"

struct LayoutKey {
    int code = 0;
    CString name;
    CString desc;
    RECT rect{};   // left, top, left + width, top + height
    int row = -1;
    int column = -1;
};

struct KeyboardLayout {
    bool hasLight = false;
    int rgbKeyboard = 0;
    int defaultMode = 0;
    int defaultBrightness = 0;
    int defaultSpeed = 0;
    int brightnessMax = 0;
    bool hasKeyboard = false;
    int backgroundColor = 0;
    int width = 0;
    int height = 0;
    int rowCount = 0;
    int columnCount = 0;
    std::vector<LayoutKey> keys;
};

// What the program configuration ("config.xml") gives the device link: the program's
// version and the addresses it opens or downloads from.
struct SoftwareConfig {
    CString version;
    CString websiteUrl;
    CString storeUrl;
    CString upgradeUrl;
    CString firmwareUrl;   // firmware server; empty: no firmware check
};

// Reads the program configuration into `config`: a value the file gives replaces the
// one there, and an address that is not http or https is left out (the log says why).
void ReadSoftwareConfig(const CString& path, SoftwareConfig& config);

// Reads a layout file. False, with `error` saying why, when the file is missing, is not
// well-formed XML, has no "device.info" element, or an attribute that should hold a
// number holds something else. Missing attributes read as 0 (empty for texts).
bool ReadKeyboardLayout(const CString& path, KeyboardLayout& layout, CString& error);

// Matrix position of a key's "row_col" text: the row is its first character, the column
// its last character when the text is 3 characters long, else its last two ("2_5" is
// row 2, column 5; "3_12" row 3, column 12). An empty text is row 0, column 0. False
// when those characters are not digits.
bool ParseRowCol(const CString& text, int& row, int& column);
