#pragma once

#include "base/String.h"

namespace UI {

// The mouse-cursor value windows keep: a type number and a variant. The
// window layer turns it into a shape when it is shown (Set). Types 0 to 20
// exist (0 is the default arrow); any other type, a variant of types 19 and
// 20 outside 0 to 2, and the named type 21 (which this system never makes)
// give the default: type 0 with the variant kept.
class Cursor {
public:
    Cursor() = default;
    Cursor(int nType, int nVariant);

    // Equal when type and variant are; named cursors also compare names.
    bool operator==(const Cursor& other) const;
    bool operator!=(const Cursor& other) const { return !(*this == other); }

    int GetType() const { return m_nType; }
    int GetVariant() const { return m_nVariant; }
    const String& GetName() const { return m_sName; }

    // The type whose shape is shown: types 14 to 16 with a variant outside
    // 0 to 2 show the open hand of type 17 while keeping their own type.
    int GetShapeType() const;

    // [UI] Shows this cursor now, through the installed platform.
    void Set() const;
    // [UI] Shows the default arrow.
    static void SetArrow();

private:
    int m_nType = 0;
    String m_sName;
    int m_nVariant = 0;
};

// Shows a cursor for the length of a scope and the restore cursor after.
// Given the busy cursor (type 1) it changes and restores nothing: type 1 is
// the arrow here, so busy spells leave the cursor alone. UI thread only.
class CursorChanger {
public:
    CursorChanger(const Cursor& cursor, const Cursor& restoreCursor, bool bActive);
    ~CursorChanger();
    CursorChanger(const CursorChanger&) = delete;
    CursorChanger& operator=(const CursorChanger&) = delete;

private:
    bool m_bActive;
    Cursor m_restoreCursor;
};

} // namespace UI
