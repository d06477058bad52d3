/*
 * Checks cursor values as they are built and passes them to the installed platform to be shown,
 * either at once or for the length of a scope.
 */
#include "ui/core/Cursor.h"

#include "ui/native/PlatformSupport.h"

namespace UI {

// Cursor(19, 3) becomes type 0 with variant 3, so it does not equal Cursor(), whose variant is 0.
Cursor::Cursor(int nType, int nVariant) : m_nType(nType), m_nVariant(nVariant)
{
    const bool bVariantInRange = nVariant >= 0 && nVariant <= 2;
    const bool bMade = (nType >= 0 && nType <= 18) || ((nType == 19 || nType == 20) && bVariantInRange);
    if (!bMade) {
        m_nType = 0;
        m_sName = String();
    }
}

bool Cursor::operator==(const Cursor& other) const
{
    if (m_nType != other.m_nType || m_nVariant != other.m_nVariant)
        return false;
    return m_nType != 21 || m_sName == other.m_sName;
}

int Cursor::GetShapeType() const
{
    if (m_nType >= 14 && m_nType <= 16 && (m_nVariant < 0 || m_nVariant > 2))
        return 17;
    return m_nType;
}

void Cursor::Set() const
{
    Native::GetPlatformSupport().SetCursor(*this);
}

void Cursor::SetArrow()
{
    Cursor().Set();
}

// The decision is stored, so the destructor restores only what this constructor changed.
CursorChanger::CursorChanger(const Cursor& cursor, const Cursor& restoreCursor, bool bActive)
    : m_bActive(bActive && cursor != Cursor(1, 0)), m_restoreCursor(restoreCursor)
{
    if (m_bActive)
        cursor.Set();
}

CursorChanger::~CursorChanger()
{
    if (m_bActive)
        m_restoreCursor.Set();
}

} // namespace UI
