// What may be copied: classes that own a window, a lock, a GDI or GDI+ object, child
// controls or a COM reference cannot be copied or moved (a copy would share or duplicate
// the resource); the plain records the program reads in place stay copyable; classes
// deleted through a base pointer have virtual destructors.
#include <type_traits>

#include "AwaitedClasses.h"
#include "CDeviceList.h"
#include "CGifPicture.h"
#include "ComboItem.h"
#include "DPIControl.h"
#include "DragDrop.h"
#include "ImageView.h"
#include "KeyFuncLists.h"
#include "KeyboardCtrl.h"
#include "MAirBladder.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MDialog.h"
#include "MEdit.h"
#include "MImageList.h"
#include "MListBoxEx.h"
#include "MPanel.h"
#include "MPopupWnd.h"
#include "MShadow.h"
#include "MTabCtrl.h"
#include "MText.h"
#include "MTimer.h"
#include "MenuExWnd.h"
#include "MenuWnd.h"
#include "PaintManager.h"
#include "ScopedLock.h"
#if PELTRA_HAS_KEY_TABS
#include "KeyLayerCtrl.h"
#endif
#if PELTRA_HAS_RECORD_LIST
#include "CRecordList.h"
#endif
#if PELTRA_HAS_LIST_BOX
#include "MListBox.h"
#endif

namespace {

template <class... T>
constexpr bool kNoneCopies = ((!std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
                               !std::is_move_constructible_v<T> && !std::is_move_assignable_v<T>) && ...);

template <class... T>
constexpr bool kAllCopy = ((std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) && ...);

template <class... T>
constexpr bool kAllVirtualDestructors = (std::has_virtual_destructor_v<T> && ...);

// Windows, their paint managers and locks.
static_assert(kNoneCopies<MWindow, MDialog, MPopupWnd, MenuWnd, MenuExWnd, KeyMenuWnd, MAirBladder, PaintManager,
                          MShadow, CriticalSection, ScopedLock>);
// COM objects, timers and image lists.
static_assert(kNoneCopies<CIDropTarget, MTimer, MImageList>);
// Controls: each owns its children, its cached drawing and its GDI+ objects.
static_assert(kNoneCopies<MControl, MControlFont, MPanel, MText, MButton, MEdit, MComboBox, MTabCtrl, CGifPicture,
                          ImageView>);
static_assert(kNoneCopies<KeyboardCtrl, KeyFuncType, KeyFuncValue, KeyMenuFuncType, MListBoxEx, CDeviceList,
                          DPIControl>);

// Records read and written in place.
static_assert(kAllCopy<KEY_INFO, PRECISION, TabItemInfo, ComboItem, MenuItemChange, CRect, CPoint, CString>);

#if PELTRA_HAS_KEY_TABS
static_assert(kNoneCopies<KeyTypeTab, KeyLayerCtrl>);
#endif
#if PELTRA_HAS_RECORD_LIST
static_assert(kNoneCopies<CRecordList>);
static_assert(kAllCopy<RecordItem>);
#endif
#if PELTRA_HAS_LIST_BOX
static_assert(kNoneCopies<MListBox>);
#endif

// Deleted through a base pointer.
static_assert(kAllVirtualDestructors<MObject, MControl, MWindow, MTimer, CIDropTarget, MShadow, MenuExWnd>);

}  // namespace
