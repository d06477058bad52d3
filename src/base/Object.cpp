#include "base/Object.h"

#include <algorithm>
#include <utility>

Object::Object(String sName) : m_sName(std::move(sName)) {}

Object::~Object() {
    // Slots bound to this object would run on a derived part that is already
    // gone; cut them before any child gets the chance to emit.
    DisconnectTracked();
    if (m_bDestroying) return;
    m_bDestroying = true;
    if (m_pParent) {
        auto it = std::find(m_pParent->m_vChildren.begin(), m_pParent->m_vChildren.end(), this);
        if (it != m_pParent->m_vChildren.end()) *it = nullptr;
    }
    // Each slot is cleared before its child dies, so a child that destroys a
    // later sibling leaves a null slot behind instead of a dangling one.
    for (std::size_t u = 0; u < m_vChildren.size(); ++u) {
        Object* pChild = m_vChildren[u];
        m_vChildren[u] = nullptr;
        delete pChild;
    }
}

void Object::AddChild(Object* pChild) {
    if (!pChild || pChild->m_pParent || pChild->m_bAdopted) return;
    if (std::find(m_vChildren.begin(), m_vChildren.end(), pChild) != m_vChildren.end()) return;
    // Adopting itself or an ancestor would make the tree a cycle that
    // destroys its members twice.
    for (const Object* pAncestor = this; pAncestor; pAncestor = pAncestor->m_pParent)
        if (pAncestor == pChild) return;
    pChild->m_bAdopted = true;
    m_vChildren.push_back(pChild);
    pChild->m_pParent = this;
}
