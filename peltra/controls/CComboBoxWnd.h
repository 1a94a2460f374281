// The drop-down window of the combo boxes: a popup below the box that holds one
// CComboBoxList (id 88) with the box's items. A chosen row goes to the box (code 2 with
// the row and lParam 19) and closes the window; every destruction of the window tells
// the box (code 22). As a Windows drop list it answers the keys: Up, Down, Home and End
// move the mark, Return chooses the marked row and Esc closes it. Only the combo boxes
// create it; it is not exported.
#pragma once

#include <windows.h>

#include "CComboBoxList.h"
#include "MPopupWnd.h"

class CComboBoxWnd : public MPopupWnd {
public:
    static constexpr UINT kListId = 88;

    CComboBoxWnd();
    ~CComboBoxWnd() override;

    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnDestroy() override;

    // The background as a nine-grid with corner 6.
    BOOL LoadBKImage(CString fileName);
    BOOL LoadBKImage(UINT resId, CString resType);
    int AddItem(const wchar_t* text, LONG data, const wchar_t* text2, Gdiplus::Color colour);
    void UpdateList();
    // Marks the row (the box's current one as the list opens) and shows it.
    void MarkRow(int row);
    void SetListTextColor(Gdiplus::Color colour);
    void SetListFont(const wchar_t* face, int size, int style);
    void SetListAlignment(int align);
    CComboBoxList* GetList() const { return m_pList; }

private:
    CComboBoxList* m_pList = nullptr;  // owned by the paint manager
};
