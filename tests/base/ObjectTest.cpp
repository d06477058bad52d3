/*
 * Checks how objects own their children and how signal connections end with the objects they call.
 * Probes write their name to a shared log when destroyed, so comparing the whole log proves order,
 * missing deletions and double deletions at once. Children are created with new because the parent
 * deletes them; a test deletes a child itself only to see how the parent copes.
 */
#include "base/Object.h"

#include <gtest/gtest.h>

#include <boost/bind/bind.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs its own destruction, and what its destruction hook does.
class Probe : public Object {
public:
    // The log is held by reference and must outlive the probe.
    Probe(const char* pName, Log& log) : Object(String(pName)), m_Log(log) {}
    ~Probe() override {
        // The name goes in before the hook runs, so whatever the hook destroys is logged after
        // this probe. GetName still works because the Object part is destroyed later.
        m_Log.push_back(GetName().CString());
        if (m_fnOnDestroy) m_fnOnDestroy();
    }
    void OnEvent() { m_Log.push_back(std::string(GetName().CString()) + " called"); }

    std::function<void()> m_fnOnDestroy;

private:
    Log& m_Log;
};

}  // namespace

TEST(Object, StartsNamedWithoutParentOrChildren) {
    Object object(String("PresetHub"));
    EXPECT_STREQ(object.GetName().CString(), "PresetHub");
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_TRUE(object.GetChildren().empty());
}

TEST(Object, RefusedAdoptionsLeaveEveryListUnchanged) {
    // Declared before the objects so that it is destroyed after them: the probes still write to it
    // while the parent deletes them at the end of the test.
    Log log;
    Object parent(String("parent"));
    Object other(String("other"));
    auto* pChild = new Probe("child", log);
    parent.AddChild(pChild);
    auto* pGrandChild = new Probe("grandchild", log);
    pChild->AddChild(pGrandChild);

    struct Case {
        const char* pWhat;
        Object* pAdopter;
        Object* pAdoptee;
    };
    // The tree is parent, child, grandchild. In the last case the grandchild would adopt the top
    // of its own tree and close a loop of owners.
    const Case vCases[] = {
        {"same child twice", &parent, pChild},
        {"child of another parent", &other, pChild},
        {"null", &parent, nullptr},
        {"itself", &other, &other},
        {"its own ancestor", pGrandChild, &parent},
    };
    for (const Case& c : vCases) {
        SCOPED_TRACE(c.pWhat);
        c.pAdopter->AddChild(c.pAdoptee);
        // The lists are compared in full after each case, so a refused child that was added to the
        // wrong list, or a parent pointer that was changed, is caught.
        EXPECT_EQ(parent.GetChildren(), std::vector<Object*>{pChild});
        EXPECT_EQ(pChild->GetChildren(), std::vector<Object*>{pGrandChild});
        EXPECT_TRUE(other.GetChildren().empty());
        EXPECT_TRUE(pGrandChild->GetChildren().empty());
        EXPECT_EQ(pChild->GetParent(), &parent);
        EXPECT_EQ(parent.GetParent(), nullptr);
        EXPECT_EQ(other.GetParent(), nullptr);
    }
}

TEST(Object, ParentDestroysChildrenInAdoptionOrder) {
    Log log;
    {
        Probe parent("P", log);
        for (const char* pName : {"A", "B", "C"}) parent.AddChild(new Probe(pName, log));
        EXPECT_EQ(parent.GetChildren().size(), 3u);
        EXPECT_EQ(parent.GetChildren()[1]->GetParent(), &parent);
    }
    // The derived part of the parent goes first, then its children in order.
    EXPECT_EQ(log, (Log{"P", "A", "B", "C"}));
}

TEST(Object, ChildDestroyedDirectlyLeavesANullSlot) {
    Log log;
    {
        Object parent(String("P"));
        auto* pA = new Probe("A", log);
        auto* pB = new Probe("B", log);
        auto* pC = new Probe("C", log);
        parent.AddChild(pA);
        parent.AddChild(pB);
        parent.AddChild(pC);
        // The parent's slot is set to null rather than erased, so C keeps index 2. Destroying the
        // parent later must skip the null, which is why B is logged once.
        delete pB;
        EXPECT_EQ(parent.GetChildren(), (std::vector<Object*>{pA, nullptr, pC}));
    }
    EXPECT_EQ(log, (Log{"B", "A", "C"}));
}

TEST(Object, ChildThatDestroysALaterSiblingIsNotDestroyedTwice) {
    Log log;
    {
        Object parent(String("P"));
        auto* pA = new Probe("A", log);
        auto* pB = new Probe("B", log);
        parent.AddChild(pA);
        parent.AddChild(pB);
        // B is deleted while the parent is in the middle of deleting its children. The parent has
        // to notice the emptied slot when it reaches B; working from an earlier copy of the list
        // would delete B again.
        pA->m_fnOnDestroy = [pB] { delete pB; };
    }
    EXPECT_EQ(log, (Log{"A", "B"}));
}

TEST(Object, DestroyedObjectIsNeverCalledAgain) {
    Log log;
    Signal<void> sig;
    auto* pBound = new Probe("bound", log);
    auto* pLambda = new Probe("lambda", log);
    // The bound pointer is visible to the signal as an argument of the bind. A lambda hides what
    // it captures, so the object it depends on is passed as a second argument.
    sig.connect(boost::bind(&Probe::OnEvent, pBound));
    sig.connect([pLambda] { pLambda->OnEvent(); }, *pLambda);
    sig();
    EXPECT_EQ(log, (Log{"bound called", "lambda called"}));

    delete pBound;
    delete pLambda;
    // Both connections are gone, not just silent, and the call below adds nothing to the log.
    EXPECT_TRUE(sig.empty());
    sig();
    EXPECT_EQ(log, (Log{"bound called", "lambda called", "bound", "lambda"}));
}

TEST(Object, DestroyingAParentCutsTheConnectionsOfItsChildren) {
    Log log;
    Signal<void> sig;
    auto* pParent = new Probe("P", log);
    auto* pChild = new Probe("C", log);
    pParent->AddChild(pChild);
    sig.connect(boost::bind(&Probe::OnEvent, pChild));
    // Only the parent is deleted here; the child's connection goes because the parent deletes the
    // child.
    delete pParent;
    EXPECT_TRUE(sig.empty());
    sig();
    EXPECT_EQ(log, (Log{"P", "C"}));
}

TEST(Object, ChildDyingDoesNotReachItsHalfDestroyedParent) {
    Log log;
    Signal<void> sigChildGone;
    auto* pParent = new Probe("P", log);
    auto* pChild = new Probe("C", log);
    pParent->AddChild(pChild);
    sigChildGone.connect(boost::bind(&Probe::OnEvent, pParent));
    // This fires while the parent is deleting its children, when the parent's Probe part is
    // already gone. Its connection must therefore be cut before the children are deleted, or
    // OnEvent would run on a half-destroyed object and log "P called".
    pChild->m_fnOnDestroy = [&] { sigChildGone(); };
    delete pParent;
    EXPECT_EQ(log, (Log{"P", "C"}));
}
