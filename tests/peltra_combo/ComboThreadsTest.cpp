// The configuration program's worker fills boxes while the UI thread draws them and
// opens their drop-down: nothing may break, and the box must end consistent.
#include <atomic>
#include <thread>

#include "ComboTestSupport.h"

TEST_F(ComboTest, WorkerFillsTheBoxWhileTheWindowPaintsAndOpensIt) {
    ComboDialog dialog;
    ASSERT_NE(nullptr, dialog.Open());
    auto* box = dynamic_cast<MComboBox*>(dialog.CreateControl(L"MComboBox", 7, CRect(20, 20, 220, 50), nullptr,
                                                              TRUE, TRUE));
    ASSERT_NE(nullptr, box);
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        while (!stop) {
            box->DelAllItems();
            for (int i = 0; i < 12; ++i) box->AddItem((L"Entry " + std::to_wstring(i)).c_str(), i);
            box->SetCurSel(5);
            box->InsertItem(0, L"First", 100);
            box->SelectData(7);
            box->DeleteItem(2);
            box->SetItemText(box->GetCurSel(), L"Renamed");
            box->DeleteItem(box->GetCurSel());
            box->SelectData(11);
            ++rounds;
        }
    });
    const DWORD start = ::GetTickCount();
    int opened = 0;
    while (::GetTickCount() - start < 3000) {
        ::RedrawWindow(dialog.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Click(dialog.Hwnd(), 60, 35);
        if (HWND dropDown = FindDropDown()) {
            ++opened;
            ::RedrawWindow(dropDown, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            ::SetForegroundWindow(dialog.Hwnd());
        }
        box->GetTitleEx();
        box->GetCurData();
        PumpFor(5);
    }
    stop = true;
    worker.join();
    EXPECT_GT(rounds.load(), 0);
    EXPECT_GT(opened, 0);
    // The last round ended with the item of data 11 selected.
    EXPECT_EQ(11, box->GetCurData());
    EXPECT_EQ(box->GetItemText(box->GetCurSel()), box->GetTitleEx());
    EXPECT_EQ(11, box->GetItemCount());
}
