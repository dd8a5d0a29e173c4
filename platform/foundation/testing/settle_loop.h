#pragma once
// Waiting for the main loop to be done before a test looks, without a window: what the UI kit's
// settling (platform/ui/testing/settle.h) does around its layout, for tests below the UI kit too.
//
// A settling waits as long as the app moves, and no longer: it gives up when the app has made no
// progress (platform/foundation/progress.h: a request started or ended, reply bytes come in, a job of
// the global queue finished) for its limit of real time while something is still to come, so a large
// workload that keeps moving settles on a machine of any speed, and a reply that never comes fails
// after the limit. Work on the main loop alone is not progress: posted work, a timer due now or the
// layout that posts more on every pass, with no progress, is given up once it has gone on for the
// limit and for kMostPassesWithoutProgress passes. Work that makes progress without end (a request
// sent again at each answer, with no delay) is given up after kMostProgressSteps steps of progress in
// one settling.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::testing {

// Passes of the main loop, with no progress between them, after which work posted on every pass may
// be called endless (once the limit has passed too).
inline constexpr long kMostPassesWithoutProgress = 10'000;
// Steps of progress in one settling after which a workload that keeps moving is called endless.
inline constexpr uint64_t kMostProgressSteps = 100'000;

// Whether a settling got the app done, and when it did not, what kept it busy at its limit.
struct Settled {
    bool done = false;
    // Empty when done: "replies still out: …", "the global queue's jobs still running", the work that
    // kept being posted, or the work that kept moving without end.
    std::string busy;
    // Not done only because replies were still out, with nothing else left to run.
    bool repliesOut = false;
    explicit operator bool() const { return done; }
};

// Runs the main loop until nothing is left to do now: no posted work, `between` (run after each
// round of posted work, e.g. a window's layout; may be empty) has posted nothing more, every job on
// the global queue finished (its results posted back and run), and `answered` holding: the replies
// on their way have come in, so only requests meant to wait (held by a test server) are still out.
// An empty `answered` waits for no reply. Timers in the future stay for the clock to reach them.
// Gives up after `limitSeconds` of real time with no progress (above), and says what kept the app
// busy. A limit of 0 runs what is ready now and waits for nothing.
Settled settleLoop(const std::function<void()>& between, const std::function<bool()>& answered,
                   double limitSeconds);

// Timers one advance may reach before its timers are called endless (a timer that sets itself again
// with a delay keeps an advance stepping from one to the next).
inline constexpr long kMostTimersInOneAdvance = 100'000;

// Stops an advance makes in a row at timers made on its way (a repeating timer's next fires, the
// work they set off), with nothing falling due that was pending when it began, before it stops
// looking at those until something that was falls due: well beyond any countdown the app runs (a
// minute of a one-second timer), far short of a day of a banner's timer.
inline constexpr long kMostStopsAtTimersMadeOnTheWay = 1'000;

// A stop of an advance: settles the app with the clock at that point (a settling as above, the UI
// kit's with a window), waiting for the replies on their way when `waitForReplies`, else for no reply;
// `last` at the end of the advance.
using AdvanceStop = std::function<Settled(bool waitForReplies, bool last)>;

// Time passing on the main loop's manual clock, settled as it goes: elapsed time (and the wall clock
// with it) moves `seconds` on, stopping at each timer that falls due on the way, in order, with the
// clock at its due time, and settling there (`stop`), then at the end, where the last settling is the
// result. Every stop is a bounded settling, never a run "until idle", so a timer that sets itself
// again with no delay cannot keep an advance running; timers that keep falling due are given up after
// kMostTimersInOneAdvance of them. After kMostStopsAtTimersMadeOnTheWay stops in a row at timers made
// on its way only, the advance goes straight to the next timer that was pending when it began (or its
// end), as a phone's loop that was away: each repeating timer fires there once for the fires it
// missed and goes on from the next date of its schedule (platform::Timer), and what they set off
// runs there, so an advance of any length costs in proportion to what was set to happen in it. A stop not
// done because replies were still out does not end the advance: time goes on as it does for a user, so the
// requests' own timeouts (on this clock) fire against a server that never answers; the stops after it wait
// for no reply, the last one at the end waits for them again. Any other stop not done ends the advance there,
// the clock where it stopped. Throws std::logic_error without a manual clock.
Settled advanceSettled(double seconds, const AdvanceStop& stop);

// Settlings that gave up so far in this process: a runner command tells by it whether a settling
// inside it (the UI test driver's after a gesture, or its own) failed already.
uint64_t settlingsGivenUp();

// Whether the replies on their way are in, for the settlings that are not told otherwise (the UI
// test driver's after every action): set by the fixture that runs the test server, so that only
// the requests it holds may stay out; empty (the default): no reply is waited for.
void setRepliesAnsweredCheck(std::function<bool()> answered);
const std::function<bool()>& repliesAnsweredCheck();

// Names the requests still out ("2 out, 1 of them held: GET …"), for the message of a settling that
// gave up waiting for their replies: set by whoever runs the server, with the check above. Empty:
// the message says only that replies are out.
void setRepliesOutReport(std::function<std::string()> report);

// The requests a report names: at most kNamedRequests of them, the oldest first, then how many more
// there are (": GET a; GET b; GET c; and 1996 more"); empty when none is out. `out` holds the first
// ones, `count` all that are out.
inline constexpr size_t kNamedRequests = 3;
std::string namedRequests(const std::vector<std::string>& out, long count);

}  // namespace platform::testing
