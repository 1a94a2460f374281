#include "KeyPictureFill.h"

#include "KeyboardCtrl.h"
#include "KeyboardLayout.h"
#include "PageViews.h"

void FillPictureKeys(KeyboardCtrl& picture, const KeyboardLayout& layout) {
    // A save on the UI thread reads the keys under this lock: it never finds the picture
    // half filled.
    KeyboardKeyLock lock(&picture);
    picture.ClearItem();
    if (layout.hasKeyboard) {
        picture.SetWidthAndHeight(layout.width, layout.height);
        picture.SetKeyboardColor(static_cast<DWORD>(layout.backgroundColor));
    }
    for (const LayoutKey& key : layout.keys)
        picture.AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), CString(), kUnlitKeyColor);
}
