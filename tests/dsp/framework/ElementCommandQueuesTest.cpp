#include "dsp/framework/ElementCommandQueues.h"

#include "FakeElementHost.h"
#include "dsp/framework/DSPCommand.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using DSP::DSPCommand;
using DSP::ElementCommandQueues;

namespace {

// What a command did, in order, across every command of a test.
using Log = std::vector<std::string>;

// A command whose steps answer as told and write to a shared log; it notes
// its own deletion there too.
class ScriptedCommand : public DSPCommand {
public:
    // By default a command runs one processing step and one UI step and then ends. With bWantsUI
    // false it ends after the processing step; with bCycles true its UI step asks for another
    // round.
    ScriptedCommand(Log& log, std::string sName, bool bWantsUI = true, bool bCycles = false)
        : m_log(log), m_sName(std::move(sName)), m_bWantsUI(bWantsUI), m_bCycles(bCycles)
    {
    }
    // Writes through a reference, so the log has to outlive the command, also one that is deleted
    // by the element's destructor.
    ~ScriptedCommand() override { m_log.push_back(m_sName + " deleted"); }

    // The return value tells the queues whether a UI step is to follow. The log entry comes before
    // the throw, so a failing step still shows up in the expected log.
    bool ExecuteProcess() override
    {
        m_log.push_back(m_sName + " process");
        if (m_bThrowInProcess)
            throw std::runtime_error("process failed");
        return m_bWantsUI;
    }
    // Returning true sends the command back for another processing step; false ends it.
    bool ExecuteUI() override
    {
        m_log.push_back(m_sName + " ui");
        if (m_bThrowInUI)
            throw std::runtime_error("ui failed");
        return m_bCycles;
    }

    // Both flags are set by a test after construction and before the command is posted.
    bool m_bThrowInProcess = false;
    bool m_bThrowInUI = false;

private:
    Log& m_log;
    std::string m_sName;
    bool m_bWantsUI;
    bool m_bCycles;
};

// The element side of the life cycle, as an element drives it: sub-elements
// are drained before their parent and pumped after it, and the hooks run
// at the end of each.
class TestElement {
public:
    // The object is not a DSP::Element, so the cast pointer can serve only as an identity; using
    // it as an element would be invalid.
    TestElement(FakeElementHost& host, Log& log, const String& sName)
        : m_queues(host, reinterpret_cast<DSP::Element*>(this), sName), m_log(log), m_sName(sName.CString())
    {
    }

    void PostCommand(DSPCommand* pCommand)
    {
        // The callback lets an idle post drain the whole element tree before the new command runs.
        // That is why "Delay drained" can appear in the log of a test that calls no drain itself.
        m_queues.Post(pCommand, [this] { DrainProcessCommands(); });
    }
    void DrainProcessCommands()
    {
        // Sub-elements come first, so their processing steps have run before a step of the parent.
        // The "drained" entry marks the end of this element's turn.
        for (TestElement* pSub : m_subElements)
            pSub->DrainProcessCommands();
        m_queues.DrainOwnProcessQueue();
        m_log.push_back(m_sName + " drained");
    }
    void PumpUICommands()
    {
        // The reverse order of the drain: the parent's queues are pumped before those of its
        // sub-elements.
        m_queues.PumpOwnQueues();
        for (TestElement* pSub : m_subElements)
            pSub->PumpUICommands();
    }

    ElementCommandQueues m_queues;
    std::vector<TestElement*> m_subElements;

private:
    Log& m_log;
    std::string m_sName;
};

class ElementCommandQueuesTest : public ::testing::Test {
protected:
    // Ownership passes to the queues with the post; the tests never delete a command themselves.
    ScriptedCommand* Make(const std::string& sName, bool bWantsUI = true, bool bCycles = false)
    {
        return new ScriptedCommand(m_log, sName, bWantsUI, bCycles);
    }
    // Runs fn on the processing side: the processing lock held, as a
    // processing call holds it.
    template <typename Fn>
    void UnderProcessingLock(Fn fn)
    {
        // The guard also releases the lock when fn throws, which the tests with a throwing drain
        // rely on when they check that the lock is free afterwards.
        std::lock_guard<Atomic::CriticalSection> lock(m_host.GetProcessingLock());
        fn();
    }

    // Declared first, destroyed last: it checks that every command was
    // unregistered, also by the element destructors.
    FakeElementHost m_host;
    // Declared before the element, so it is still alive when the element's destructor deletes
    // queued commands and these log their deletion.
    Log m_log;
    // Held by pointer so that a test can destroy the element early with reset() and inspect the
    // log and the host afterwards.
    std::unique_ptr<TestElement> m_pElement{new TestElement(m_host, m_log, "Delay")};
};

// Holds the processing lock on another thread until released.
class LockHolder {
public:
    // Returns only once the other thread owns the processing lock, so a test can count on it being
    // taken from the next line on.
    explicit LockHolder(Atomic::CriticalSection& lock)
        : m_thread([this, &lock] {
              lock.Lock();
              {
                  std::unique_lock<std::mutex> guard(m_mutex);
                  m_bHeld = true;
                  m_changed.notify_all();
                  // Waiting gives up m_mutex but keeps the processing lock. The constructor can
                  // therefore see m_bHeld and go on, while the processing lock stays taken until
                  // the destructor sets m_bRelease.
                  m_changed.wait(guard, [this] { return m_bRelease; });
              }
              lock.Unlock();
          })
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_bHeld; });
    }
    ~LockHolder()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_bRelease = true;
        }
        m_changed.notify_all();
        // The thread unlocks before it ends, so after the join the processing lock is free again.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bHeld = false;
    bool m_bRelease = false;
    // Declared last: the thread starts in the initializer list and uses the mutex, the condition
    // variable and both flags, which must be constructed by then.
    std::thread m_thread;
};

} // namespace

TEST_F(ElementCommandQueuesTest, QueuesAreNamedAfterTheElement)
{
    EXPECT_EQ(m_pElement->m_queues.GetProcessQueue().GetName(), "Delay Process FIFO");
    EXPECT_EQ(m_pElement->m_queues.GetUIQueue().GetName(), "Delay UI FIFO");
    EXPECT_EQ(m_pElement->m_queues.GetProcessQueue().GetCapacity(), 512u);
}

TEST_F(ElementCommandQueuesTest, PostedWhileProcessingWaitsForTheDrainThenThePump)
{
    // With processing active a post only queues, so the log stays empty until the drain.
    m_host.m_bProcessingActive = true;
    m_pElement->PostCommand(Make("a"));
    EXPECT_TRUE(m_log.empty());
    // The count covers a command from its post to its deletion, so it is still 1 after the drain
    // and 0 after the pump.
    EXPECT_EQ(m_host.InFlight(), 1u);

    UnderProcessingLock([&] { m_pElement->DrainProcessCommands(); });
    EXPECT_EQ(m_log, Log({"a process", "Delay drained"}));

    m_pElement->PumpUICommands();
    EXPECT_EQ(m_log, Log({"a process", "Delay drained", "a ui", "a deleted"}));
    EXPECT_EQ(m_host.InFlight(), 0u);
}

TEST_F(ElementCommandQueuesTest, PostedWhileIdleRunsBothStepsAtOnceAfterEarlierCommands)
{
    m_host.m_bProcessingActive = true;
    m_pElement->PostCommand(Make("early"));
    m_host.m_bProcessingActive = false;
    // This post runs on the calling thread: it first calls the drain callback, then takes the new
    // command through both steps.
    m_pElement->PostCommand(Make("now"));
    // The earlier command runs its processing step first; its UI step waits
    // for the pump, while the new one is finished and gone.
    EXPECT_EQ(m_log, Log({"early process", "Delay drained", "now process", "now ui", "now deleted"}));
    // The one left is "early", which has run its processing step and waits in the UI queue.
    EXPECT_EQ(m_host.InFlight(), 1u);
    m_pElement->PumpUICommands();
    EXPECT_EQ(m_host.InFlight(), 0u);
}

TEST_F(ElementCommandQueuesTest, PostedWhileTheLockIsHeldElsewhereRunsInALaterPump)
{
    {
        // The holder lets go only at the end of this scope. A post or a pump that waited for the
        // lock would therefore hang the test; both have to give up and leave the command queued.
        LockHolder holder(m_host.GetProcessingLock());
        m_pElement->PostCommand(Make("a"));
        m_pElement->PumpUICommands();
        EXPECT_TRUE(m_log.empty());
    }
    m_pElement->PumpUICommands();
    // There is no "Delay drained" entry: the pump runs the due processing step by itself, without
    // the element's drain callback.
    EXPECT_EQ(m_log, Log({"a process", "a ui", "a deleted"}));
}

TEST_F(ElementCommandQueuesTest, HowACommandEnds)
{
    struct Case {
        const char* pName;
        bool bWantsUI;
        bool bCancelAfterProcess;
        Log expected;
    };
    // In each case the command is built with bCycles false. The second case differs from the third
    // only in the cancel between drain and pump, which takes "c ui" out of the expected log.
    const Case cases[] = {
        {"finished after its processing step", false, false, {"c process", "c deleted"}},
        {"cancelled after its processing step", true, true, {"c process", "c deleted"}},
        {"finished after its UI step", true, false, {"c process", "c ui", "c deleted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        m_log.clear();
        m_host.m_bProcessingActive = true;
        ScriptedCommand* pCommand = Make("c", c.bWantsUI);
        m_pElement->PostCommand(pCommand);
        // Drains the queues directly instead of through the element, so no "drained" entry gets
        // into the log.
        UnderProcessingLock([&] { m_pElement->m_queues.DrainOwnProcessQueue(); });
        // The pointer is touched only in the case where the command asked for a UI step and thus
        // still waits in the UI queue.
        if (c.bCancelAfterProcess)
            pCommand->Cancel();
        m_pElement->PumpUICommands();
        EXPECT_EQ(m_log, c.expected);
        EXPECT_EQ(m_host.InFlight(), 0u);
    }
}

TEST_F(ElementCommandQueuesTest, ACyclingCommandRunsOncePerDrainAndPumpUntilItsElementGoes)
{
    m_host.m_bProcessingActive = true;
    m_pElement->PostCommand(Make("meter", true, true));
    // The pump puts the command back into the process queue, where it waits for the next drain.
    // Three rounds therefore give exactly three process and UI pairs.
    for (int i = 0; i < 3; ++i) {
        UnderProcessingLock([&] { m_pElement->m_queues.DrainOwnProcessQueue(); });
        m_pElement->PumpUICommands();
    }
    EXPECT_EQ(m_log, Log({"meter process", "meter ui", "meter process", "meter ui", "meter process", "meter ui"}));
    EXPECT_EQ(m_host.InFlight(), 1u);
    // A cycling command has no end of its own; the element's destructor deletes and unregisters
    // it.
    m_pElement.reset();
    EXPECT_EQ(m_log.back(), "meter deleted");
    EXPECT_EQ(m_host.InFlight(), 0u);
}

TEST_F(ElementCommandQueuesTest, TheIdlePumpRunsEachCommandOneCyclePerPump)
{
    m_host.m_bProcessingActive = true;
    m_pElement->PostCommand(Make("meter", true, true));
    m_pElement->PostCommand(Make("once", true, false));
    m_host.m_bProcessingActive = false;
    // The commands were queued while processing was active, and now the idle pump runs both of
    // their steps. "meter" asks for another cycle but is not run again in the same pump, otherwise
    // the loop would never end.
    m_pElement->PumpUICommands();
    EXPECT_EQ(m_log, Log({"meter process", "meter ui", "once process", "once ui", "once deleted"}));
    m_log.clear();
    m_pElement->PumpUICommands();
    EXPECT_EQ(m_log, Log({"meter process", "meter ui"}));
    // A cancelled command still runs the processing step already due.
    DSPCommand* pMeter = nullptr;
    // Takes the queued command out and puts it back, just to get at its pointer. It is the sole
    // command left, so the order of the queue does not change.
    ASSERT_TRUE(m_pElement->m_queues.GetProcessQueue().Pop(pMeter));
    pMeter->Cancel();
    ASSERT_TRUE(m_pElement->m_queues.GetProcessQueue().Push(pMeter));
    m_log.clear();
    m_pElement->PumpUICommands();
    // The cancel takes effect after the processing step: "meter ui" is missing and the command is
    // deleted.
    EXPECT_EQ(m_log, Log({"meter process", "meter deleted"}));
}

TEST_F(ElementCommandQueuesTest, ElementDestructionDeletesQueuedCommandsWithoutRunningThem)
{
    m_host.m_bProcessingActive = true;
    m_pElement->PostCommand(Make("waiting for ui"));
    UnderProcessingLock([&] { m_pElement->m_queues.DrainOwnProcessQueue(); });
    m_pElement->PostCommand(Make("waiting for processing"));
    // Drops the processing step already logged, so that whatever follows comes from the destructor
    // alone.
    m_log.clear();
    m_pElement.reset();
    // The process queue is emptied before the UI queue, although its command was posted later.
    EXPECT_EQ(m_log, Log({"waiting for processing deleted", "waiting for ui deleted"}));
}

TEST_F(ElementCommandQueuesTest, SubElementsAreDrainedBeforeTheirParent)
{
    // Destroyed before the fixture's element, which keeps its address. That works because
    // destroying a TestElement does not walk m_subElements.
    TestElement sub(m_host, m_log, "Sub");
    m_pElement->m_subElements.push_back(&sub);
    m_host.m_bProcessingActive = true;
    // Posted before the sub-element's command, so the expected order can only come from the tree
    // walk and not from the order of posting.
    m_pElement->PostCommand(Make("parent", false));
    sub.PostCommand(Make("sub", false));
    UnderProcessingLock([&] { m_pElement->DrainProcessCommands(); });
    EXPECT_EQ(m_log, Log({"sub process", "Sub drained", "parent process", "Delay drained"}));
    m_pElement->PumpUICommands();
    EXPECT_EQ(m_host.InFlight(), 0u);
}

TEST_F(ElementCommandQueuesTest, AThrowingStepLosesNoCommandAndFreesTheLock)
{
    struct Case {
        const char* pName;
        bool bProcessing; // where the step runs: drain and pump, or the posting thread
        bool bThrowInProcess;
    };
    const Case cases[] = {
        {"posted, processing step", false, true},
        {"posted, UI step", false, false},
        {"drained, processing step", true, true},
        {"pumped, UI step", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        m_log.clear();
        m_host.m_bProcessingActive = c.bProcessing;
        ScriptedCommand* pCommand = Make("bad");
        (c.bThrowInProcess ? pCommand->m_bThrowInProcess : pCommand->m_bThrowInUI) = true;
        // On an idle host the steps run inside the post, so the exception of either step reaches
        // the poster.
        if (!c.bProcessing) {
            EXPECT_THROW(m_pElement->PostCommand(pCommand), std::runtime_error);
        } else {
            m_pElement->PostCommand(pCommand);
            if (c.bThrowInProcess) {
                EXPECT_THROW(UnderProcessingLock([&] { m_pElement->m_queues.DrainOwnProcessQueue(); }),
                             std::runtime_error);
                // The checks below come after this pump, so they fix that the failed command is
                // gone by then, not which of the two calls deletes it.
                m_pElement->PumpUICommands();
            } else {
                UnderProcessingLock([&] { m_pElement->m_queues.DrainOwnProcessQueue(); });
                EXPECT_THROW(m_pElement->PumpUICommands(), std::runtime_error);
            }
        }
        EXPECT_EQ(m_log.back(), "bad deleted");
        EXPECT_EQ(m_host.InFlight(), 0u);
        // The attempt is made on another thread, because trying the lock on a thread that might
        // still own it would prove nothing.
        std::thread([&] {
            EXPECT_TRUE(m_host.GetProcessingLock().TryLock());
            m_host.GetProcessingLock().Unlock();
        }).join();
    }
}

TEST_F(ElementCommandQueuesTest, AThrowingIdleStepKeepsTheCommandsSetAside)
{
    m_host.m_bProcessingActive = true;
    m_pElement->PostCommand(Make("meter", true, true));
    ScriptedCommand* pBad = Make("bad");
    pBad->m_bThrowInProcess = true;
    m_pElement->PostCommand(pBad);
    m_host.m_bProcessingActive = false;
    // "meter" comes first in the queue, runs both steps and asks for another cycle; then "bad"
    // throws. Two commands were in flight, and one is left: "meter" must find its way back to the
    // process queue although the pump was cut short.
    EXPECT_THROW(m_pElement->PumpUICommands(), std::runtime_error);
    EXPECT_EQ(m_host.InFlight(), 1u);
    m_log.clear();
    m_pElement->PumpUICommands();
    EXPECT_EQ(m_log, Log({"meter process", "meter ui"}));
}
