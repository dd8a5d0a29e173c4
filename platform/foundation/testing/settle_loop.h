#pragma once
// Waiting for the main loop to be done before a test looks, without a window: what the UI kit's
// settling (platform/ui/testing/settle.h) does around its layout, for tests below the UI kit too.

#include <functional>
#include <string>

namespace platform::testing {

// Whether a settling got the app done, and when it did not, what kept it busy at its limit.
struct Settled {
    bool done = false;
    // Empty when done: "replies still out: …", "the global queue's jobs still running", or the work
    // that kept being posted.
    std::string busy;
    explicit operator bool() const { return done; }
};

// Runs the main loop until nothing is left to do now: no posted work, `between` (run after each
// round of posted work, e.g. a window's layout; may be empty) has posted nothing more, every job on
// the global queue finished (its results posted back and run), and `answered` holding: the replies
// on their way have come in, so only requests meant to wait (held by a test server) are still out.
// An empty `answered` waits for no reply. Timers in the future stay for the clock to reach them.
// Gives up after `limitSeconds` of real time, whatever keeps it busy (replies, jobs, or work that
// posts more work on every pass), and says what that was.
Settled settleLoop(const std::function<void()>& between, const std::function<bool()>& answered,
                   double limitSeconds);

// Whether the replies on their way are in, for the settlings that are not told otherwise (the UI
// test driver's after every action): set by the fixture that runs the test server, so that only
// the requests it holds may stay out; empty (the default): no reply is waited for.
void setRepliesAnsweredCheck(std::function<bool()> answered);
const std::function<bool()>& repliesAnsweredCheck();

// Names the requests still out ("2 out, 1 of them held: GET …"), for the message of a settling that
// gave up waiting for their replies: set by whoever runs the server, with the check above. Empty:
// the message says only that replies are out.
void setRepliesOutReport(std::function<std::string()> report);

}  // namespace platform::testing
