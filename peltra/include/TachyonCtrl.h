// The speed gauge: a square wave over a grid whose number of periods shows one of two
// speed settings. It takes no input and sends nothing.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "MControlFont.h"
#include "PeltraExport.h"

class PELTRA_API TachyonCtrl : public MControlFont {
public:
    TachyonCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled);
    ~TachyonCtrl() override;

    void DrawControl(HDC& dc, CRect clip) override;

    // Ten divisions for speed 2, twenty for any other.
    void SetTachyonSpeed(int speed);
    int GetDivisions() const { return m_nDivisions; }

private:
    int m_nDivisions = 10;
};
