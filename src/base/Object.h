#pragma once

#include "base/Signal.h"
#include "base/String.h"

#include <vector>

// An empty base that takes copying away from its derived classes.
class noncopyable {
protected:
    noncopyable() = default;
    ~noncopyable() = default;

public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

// The base of the system's long-lived named things: an owning tree of
// children and, through Trackable, automatic disconnection of every signal
// slot bound to it. A tree is built and used on one thread.
class Object : public Trackable, private noncopyable {
public:
    explicit Object(String sName);
    // Destroys the children in the order they were adopted and leaves the
    // parent's list (its slot becomes null). Connections to this object are
    // cut first, so no child's destruction can call back into it.
    virtual ~Object();

    // Takes ownership of the child and appends it; ignored for null, for a
    // child that already has a parent or is already listed here, and for this
    // object itself or one of its ancestors.
    void AddChild(Object* pChild);

    const String& GetName() const { return m_sName; }

protected:
    // Derived classes that keep name lookups update them around it.
    void SetObjectName(const String& sName) { m_sName = sName; }

public:
    Object* GetParent() const { return m_pParent; }
    // In adoption order; a child destroyed on its own leaves a null slot.
    const std::vector<Object*>& GetChildren() const { return m_vChildren; }

private:
    String m_sName;
    bool m_bDestroying = false;
    bool m_bAdopted = false;
    Object* m_pParent = nullptr;
    std::vector<Object*> m_vChildren;
};
