// Waits of a thread that serve only the calls other threads send it, and functions sent to run on
// another thread (the sent-call machinery of wnd.h, "Threads"). A GUI thread waiting for a worker
// uses them: it stays responsive to the worker's own sent calls (a message box, a routed grid
// operation) without dispatching anything else, and the worker wakes it when it answers.
#pragma once

#include "base/types.h"

#include <functional>

namespace orv {

// Waits until done() answers true or timeoutMs passes, serving the calls other threads send to
// the calling thread meanwhile and nothing else (no posted message, no Qt event). True when done()
// answered true. done() is also checked under the waiter's lock, so it must be cheap and must not
// wait; whoever changes what it reads calls WakeSentCallWaiter(the waiting thread) afterwards.
bool WaitServingSentCalls(const std::function<bool()>& done, DWORD timeoutMs);
// Wakes a thread waiting in WaitServingSentCalls (it checks done() again). Any thread.
void WakeSentCallWaiter(DWORD threadId);
// Runs `call` on the thread threadId as a sent call and waits for it, serving the calls sent to
// the calling thread meanwhile; on that thread itself it runs at once. The thread runs it where it
// serves sent calls (its loops, its waits in WaitServingSentCalls or in a send). False when that
// thread serves no sent calls (it never pumped, or it ended); *result then stays untouched.
bool SendCallToThread(DWORD threadId, std::function<LRESULT()> call, LRESULT* result = nullptr);

}  // namespace orv
