#include "service/chat_app_requests.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/digest.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
#include "platform/foundation/main_thread.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/wechat/chat_app.h"

namespace chatrequests {
namespace {

// 128 random bits: a page or app that opens the callback URL cannot guess them.
constexpr size_t kStateBytes = 16;

// The user-defaults key of the payments kept: a list of {"paySN", "kind", "account",
// "handedOverAt", "checkOwed", "awaitsResult", "notPaidAnswered", "notPaidAtLastTry"}, oldest first. An
// earlier version kept one payment, the one waited for, as a single object there ("checkOwed" absent: no
// check owed), and lists without "notPaidAnswered" (no check has answered "not paid").
constexpr const char* kPaymentKey = "chatPaymentUnderWay";

// A payment kept on disk: it waits for the chat app's result, owes its check, or both.
struct KeptPayment {
    Payment payment;
    bool awaitsResult = false;
    // The newest check of the payment reached the server, and the server answered "not paid" (yet).
    // Until a check has, a "paid" is not undone by a result that any app may send.
    bool notPaidAnswered = false;
    // When it was handed over, in the main loop's elapsed time: its age within this run, whatever
    // the wall clock is set to meanwhile. A payment kept by an earlier launch is dated by its wall
    // clock stamp once, when this run first reads it.
    double handedOverUptime = 0;
    // A wallet payment whose outcome is not known (walletPaymentOutcomeUnknown).
    bool walletOutcomeUnknown = false;
    // A mark file was written for it when it was kept: once no mark of it is left, its outcome was
    // known (forget removes the marks, which needs no room), whatever the list on disk still says.
    bool marked = false;
    // The last try of a round of checks still heard "not paid": the payment holds nothing any more,
    // but it still owes its check within its day, so that a booking the server makes late is said.
    bool notPaidAtLastTry = false;
};

// The kept payments as this process knows them: read from the defaults once, and again only when
// something else changed them there (UserDefaults::changeCount); every change is written back at
// once. One entry per order, oldest first, and an index by order, so that a look at one payment
// costs a look-up, not a reading of the whole list.
struct KeptList {
    bool known = false;
    uint64_t changeCount = 0;                         // of the defaults' key, when read or written
    std::vector<std::optional<KeptPayment>> entries;  // a payment gone is empty until the next write
    std::map<PaymentKey, size_t> index;               // where each order's entry is
    size_t work = 0;                                  // entries read from or written to the defaults
};

struct Waiting {
    std::optional<std::string> authState;
    bool share = false;
    // The payments being checked now, by order number and account.
    std::set<PaymentKey> checking;
};

Waiting& waiting() {
    static Waiting w;
    return w;
}

KeptList& keptListState() {
    static KeptList list;
    return list;
}

const char* kindName(PaymentKind kind) {
    return kind == PaymentKind::redPacket ? "redPacket" : "recharge";
}

// The sign-in now, as a payment keeps it: a digest of the login key kept under "uid" ("" signed out).
std::string currentSignIn() {
    const auto key = platform::UserDefaults::standard().stringForKey("uid");
    if (!key || key->empty()) return {};
    return platform::sha1Hex("chat-payment-sign-in:" + *key);
}

// A "paid" must outlive a kill even when the disk has no room to write it. So each payment handed
// over gets, while there is room (it is not handed over otherwise), a mark file of its own in
// Documents/ChatPayments ("<digest>.handed"); a "paid" renames it ("<digest>.paid"), which needs no
// room. A launch that finds the kept payment still waiting for its result with a "paid" mark takes it
// as owing its check. Marks of payments no longer kept go once the list is written.
constexpr const char* kHandedMark = ".handed";
constexpr const char* kPaidMark = ".paid";

std::filesystem::path marksFolder() {
    return platform::AppFolders::documents() / "ChatPayments";
}

std::filesystem::path markOf(const Payment& payment, const char* kind) {
    return marksFolder() /
           (platform::sha1Hex("chat-payment-mark:" + payment.paySN + "\n" + payment.account) + kind);
}

// The mark of a payment about to be handed over; false when it could not be written.
bool writeHandedMark(const Payment& payment) {
    std::error_code error;
    std::filesystem::remove(markOf(payment, kPaidMark), error);
    return platform::createPrivateDirectories(marksFolder()) &&
           platform::writeFileAtomically(markOf(payment, kHandedMark), "", 0600);
}

void markPaid(const Payment& payment) {
    std::error_code error;
    std::filesystem::rename(markOf(payment, kHandedMark), markOf(payment, kPaidMark), error);
}

bool markedPaid(const Payment& payment) {
    std::error_code error;
    return std::filesystem::exists(markOf(payment, kPaidMark), error);
}

// Whether any mark of the payment is left.
bool hasMark(const Payment& payment) {
    std::error_code error;
    return std::filesystem::exists(markOf(payment, kHandedMark), error) || markedPaid(payment);
}

// The payment is no longer kept: its marks go at once. A removal needs no room, so a payment whose
// outcome became known on a full disk, whose list could not be written, is not taken again by a
// later launch (readKeptList drops a marked entry with no mark left).
void removeMarks(const Payment& payment) {
    std::error_code error;
    std::filesystem::remove(markOf(payment, kHandedMark), error);
    std::filesystem::remove(markOf(payment, kPaidMark), error);
}

bool withinItsDay(const KeptPayment& kept) {
    return platform::RunLoop::main().uptime() - kept.handedOverUptime <= kPaymentWaitSeconds;
}

// The elapsed time at which a payment read from the defaults was handed over: this run's own stamp
// when it was handed over (or first read) in this run; else its age by the wall clock. A stamp ahead
// of the wall clock tells no age (the clock was set back since, by a few seconds or by a year): such a
// payment counts as handed over now, and is stamped so (`restamped`), so that its day runs from this
// launch: a clock set back while the user pays never drops the payment, and a stamp far ahead never
// keeps one alive longer than a day. None for a payment past its day.
std::optional<double> handedOverUptimeOf(Payment& payment, const std::map<PaymentKey, KeptPayment>& known,
                                         bool& restamped) {
    if (const auto same = known.find(keyOf(payment));
        same != known.end() && same->second.payment.handedOverAt == payment.handedOverAt)
        return same->second.handedOverUptime;
    const double now = platform::now();
    if (payment.handedOverAt > now) {
        payment.handedOverAt = now;
        restamped = true;
    }
    const double age = now - payment.handedOverAt;
    if (age > kPaymentWaitSeconds) return std::nullopt;
    return platform::RunLoop::main().uptime() - age;
}

std::optional<KeptPayment> keptPaymentFrom(const platform::Json& kept, bool awaitsResult) {
    if (!kept.is_object()) return std::nullopt;
    const auto paySN = platform::optionalStringMember(kept, "paySN");
    const auto kind = platform::optionalStringMember(kept, "kind");
    const auto account = platform::optionalStringMember(kept, "account");
    const platform::Json* at = platform::member(kept, "handedOverAt");
    if (!paySN || paySN->empty() || !kind || !account || !at || !at->is_number()) return std::nullopt;
    if (*kind != kindName(PaymentKind::recharge) && *kind != kindName(PaymentKind::redPacket))
        return std::nullopt;
    const double handedOverAt = at->get<double>();
    if (!std::isfinite(handedOverAt)) return std::nullopt;
    return KeptPayment{
        Payment{*paySN,
                *kind == kindName(PaymentKind::redPacket) ? PaymentKind::redPacket : PaymentKind::recharge,
                *account, handedOverAt, platform::boolMember(kept, "checkOwed"),
                platform::optionalStringMember(kept, "signIn").value_or(""),
                platform::optionalStringMember(kept, "answerID").value_or("")},
        awaitsResult,
        platform::boolMember(kept, "notPaidAnswered"),
        0,
        platform::boolMember(kept, "walletOutcomeUnknown"),
        platform::boolMember(kept, "marked"),
        platform::boolMember(kept, "notPaidAtLastTry")};
}

// The same order kept twice (only an edited or damaged file holds that) is one payment: it owes its
// check if either entry does, waits for a result if either does, counts from its later hand-over,
// and stays protected unless both entries heard "not paid". It keeps the earlier entry's place.
void mergeInto(KeptPayment& kept, const KeptPayment& again) {
    kept.payment.checkOwed = kept.payment.checkOwed || again.payment.checkOwed;
    kept.awaitsResult = kept.awaitsResult || again.awaitsResult;
    kept.notPaidAnswered = kept.notPaidAnswered && again.notPaidAnswered;
    kept.walletOutcomeUnknown = kept.walletOutcomeUnknown || again.walletOutcomeUnknown;
    kept.marked = kept.marked || again.marked;
    kept.notPaidAtLastTry = kept.notPaidAtLastTry && again.notPaidAtLastTry;
    if (again.payment.handedOverAt >= kept.payment.handedOverAt) {
        kept.payment.handedOverAt = again.payment.handedOverAt;
        kept.handedOverUptime = again.handedOverUptime;
        kept.payment.kind = again.payment.kind;
    }
}

void rebuildIndex(KeptList& list) {
    list.index.clear();
    for (size_t at = 0; at < list.entries.size(); ++at)
        if (list.entries[at]) list.index.emplace(keyOf(list.entries[at]->payment), at);
}

bool writeKeptList(KeptList& list);

// Removes the marks of the payments the file no longer keeps.
void forgetMarksOfPaymentsGone(const KeptList& list) {
    std::set<std::string> kept;
    for (const auto& entry : list.entries)
        if (entry)
            for (const char* kind : {kHandedMark, kPaidMark})
                kept.insert(markOf(entry->payment, kind).filename().string());
    std::error_code error;
    std::vector<std::filesystem::path> gone;
    for (const auto& file : std::filesystem::directory_iterator(marksFolder(), error))
        if (!kept.count(file.path().filename().string())) gone.push_back(file.path());
    for (const auto& file : gone) std::filesystem::remove(file, error);
}

// Reads the payments kept on disk, one entry per order; an entry that cannot be read, and one past
// its day, is left out.
void readKeptList(KeptList& list) {
    auto& defaults = platform::UserDefaults::standard();
    // What this run knew of each payment: its elapsed-time stamp stays its own.
    std::map<PaymentKey, KeptPayment> known;
    for (auto& entry : list.entries)
        if (entry) known.emplace(keyOf(entry->payment), *entry);
    list.entries.clear();
    list.index.clear();
    bool restamped = false;
    auto add = [&](std::optional<KeptPayment> payment) {
        ++list.work;
        if (!payment) return;
        const auto handedOver = handedOverUptimeOf(payment->payment, known, restamped);
        if (!handedOver) return;
        payment->handedOverUptime = *handedOver;
        const auto [at, isNew] = list.index.try_emplace(keyOf(payment->payment), list.entries.size());
        if (isNew)
            list.entries.push_back(*payment);
        else
            mergeInto(*list.entries[at->second], *payment);
    };
    if (const auto kept = defaults.objectForKey(kPaymentKey)) {
        if (kept->is_object()) {
            // Kept by the earlier version: the payment waited for.
            add(keptPaymentFrom(*kept, true));
        } else if (kept->is_array()) {
            for (const auto& entry : *kept)
                add(keptPaymentFrom(entry, platform::boolMember(entry, "awaitsResult")));
        }
    }
    bool changed = false;
    for (auto& entry : list.entries) {
        if (entry && !withinItsDay(*entry)) entry.reset();
        // Its outcome became known (its marks went) but the disk had no room for the list.
        if (entry && entry->marked && !hasMark(entry->payment)) {
            entry.reset();
            changed = true;
        }
        // Its "paid" came, but the disk had no room for it before a kill.
        if (entry && entry->awaitsResult && !entry->payment.checkOwed && markedPaid(entry->payment)) {
            entry->payment.checkOwed = true;
            changed = true;
        }
    }
    rebuildIndex(list);
    list.known = true;
    list.changeCount = defaults.changeCount(kPaymentKey);
    // A new stamp is kept at once, so that a later launch counts the day from this one too.
    if (restamped || changed) std::ignore = writeKeptList(list);
}

// The kept payments, read again only when something else changed them on disk.
KeptList& keptList() {
    auto& list = keptListState();
    if (!list.known || list.changeCount != platform::UserDefaults::standard().changeCount(kPaymentKey))
        readKeptList(list);
    return list;
}

// Written at once: the chat app opens next, and the phone may kill the app while it is there. The
// payments gone and those past their day are left out.
// True once the kept payments are in the file.
bool writeKeptList(KeptList& list) {
    std::vector<std::optional<KeptPayment>> kept;
    platform::Json written = platform::Json::array();
    for (auto& entry : list.entries) {
        if (!entry || !withinItsDay(*entry)) continue;
        const Payment& payment = entry->payment;
        written.push_back(platform::Json{{"paySN", payment.paySN},
                                         {"kind", kindName(payment.kind)},
                                         {"account", payment.account},
                                         {"handedOverAt", payment.handedOverAt},
                                         {"checkOwed", payment.checkOwed},
                                         {"signIn", payment.signIn},
                                         {"awaitsResult", entry->awaitsResult},
                                         {"notPaidAnswered", entry->notPaidAnswered},
                                         {"answerID", payment.answerID},
                                         {"walletOutcomeUnknown", entry->walletOutcomeUnknown},
                                         {"marked", entry->marked},
                                         {"notPaidAtLastTry", entry->notPaidAtLastTry}});
        kept.push_back(std::move(entry));
        ++list.work;
    }
    list.entries = std::move(kept);
    rebuildIndex(list);
    auto& defaults = platform::UserDefaults::standard();
    if (list.entries.empty() && !defaults.objectExists(kPaymentKey)) {
        list.changeCount = defaults.changeCount(kPaymentKey);
        return true;
    }
    if (list.entries.empty())
        defaults.removeObjectForKey(kPaymentKey);
    else
        defaults.setJson_forKey(written, kPaymentKey);
    const bool written_ = defaults.synchronize();
    list.changeCount = defaults.changeCount(kPaymentKey);
    if (written_) forgetMarksOfPaymentsGone(list);
    return written_;
}

// A change after the hand-over: a write the disk cannot take now stays pending in the defaults, whose
// write waits for room with every other (platform::WritesAwaitingRoom) and is made at its first chance.
void keepKeptList(KeptList& list) {
    std::ignore = writeKeptList(list);
}

// The kept entry of `payment`'s order, within its day; none when there is none.
KeptPayment* keptEntry(KeptList& list, const Payment& payment) {
    const auto at = list.index.find(keyOf(payment));
    if (at == list.index.end()) return nullptr;
    auto& entry = list.entries[at->second];
    return entry && withinItsDay(*entry) ? &*entry : nullptr;
}

void forget(KeptList& list, const Payment& payment) {
    const auto at = list.index.find(keyOf(payment));
    if (at == list.index.end()) return;
    if (list.entries[at->second] && list.entries[at->second]->marked) removeMarks(payment);
    list.entries[at->second].reset();
    list.index.erase(at);
}

// The payment waited for, among the kept ones.
KeptPayment* waitedPayment(KeptList& list) {
    for (auto& entry : list.entries)
        if (entry && entry->awaitsResult && withinItsDay(*entry)) return &*entry;
    return nullptr;
}

// Whether a payment stays kept once no result of the chat app is waited for: a check is owed (the
// chat app's "paid"), or a wallet payment's outcome is not known.
bool stillOwed(const KeptPayment& kept) {
    return kept.payment.checkOwed || kept.walletOutcomeUnknown;
}

// The chat app's result for a payment is no longer waited for (another payment was handed over, or
// its sign-in ended) and none came: its outcome is not known, so it owes its check like a "paid"
// (only a check that says paid, or not paid at its last try, ends it).
void noLongerWaited(KeptPayment& kept) {
    if (!kept.awaitsResult) return;
    kept.awaitsResult = false;
    if (!stillOwed(kept)) kept.payment.checkOwed = true;
}

// A "paid" is not undone by a result that any app may send while it is being checked, nor before a
// check has reached the server and heard "not paid" (every check failed, or none was made yet).
bool paidStillProtected(const KeptPayment& kept) {
    return paymentCheckUnderWay(kept.payment) || (kept.payment.checkOwed && !kept.notPaidAnswered);
}

}  // namespace

bool sendAuthRequest() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    platform::ChatAuthRequest request;
    request.scope = "snsapi_userinfo";
    request.state = platform::randomHex(kStateBytes);
    waiting().authState.reset();
    if (!platform::ChatApp::send(request)) return false;
    waiting().authState = request.state;
    return true;
}

bool takeAuthResult(const std::optional<std::string>& state) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& expected = waiting().authState;
    if (!expected || !state || *state != *expected) return false;
    expected.reset();
    return true;
}

bool paidBy(const Payment& payment, const std::string& account) {
    if (!payment.account.empty() && !account.empty()) return payment.account == account;
    if (!payment.signIn.empty()) return payment.signIn == currentSignIn();
    return payment.account == account;
}

bool paymentHandedOver(const Payment& handedOver) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    Payment payment = handedOver;
    if (payment.signIn.empty()) payment.signIn = currentSignIn();
    // Without its mark a "paid" that the disk cannot take would be lost to a kill.
    if (!writeHandedMark(payment)) return false;
    auto& list = keptList();
    auto entriesBefore = list.entries;
    std::optional<KeptPayment> before;
    std::vector<std::optional<KeptPayment>> kept;
    for (auto& earlier : list.entries) {
        if (!earlier || !withinItsDay(*earlier)) continue;
        if (keyOf(earlier->payment) == keyOf(payment)) {
            // The same order handed over again: what the chat app and the checks said of it before
            // still holds.
            before = earlier;
            continue;
        }
        // Its result is no longer waited for, and its outcome is not known: it stays kept, owing its
        // check, whatever the payment handed over now.
        noLongerWaited(*earlier);
        kept.push_back(std::move(earlier));
    }
    KeptPayment waited{payment, true, before && before->notPaidAnswered, platform::RunLoop::main().uptime()};
    waited.marked = true;
    waited.payment.checkOwed = before && before->payment.checkOwed;
    kept.push_back(waited);
    list.entries = std::move(kept);
    if (writeKeptList(list)) return true;
    // Not in the file (no room on the disk): a kill would lose it, so it is not handed over, and the
    // list goes back to what it was (written when there is room).
    list.entries = std::move(entriesBefore);
    std::ignore = writeKeptList(list);  // the file keeps what it had; the defaults hold the list again
    return false;
}

void paymentNotHandedOver(const Payment& payment) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    KeptPayment* kept = keptEntry(list, payment);
    if (!kept || !kept->awaitsResult) return;
    if (stillOwed(*kept))
        kept->awaitsResult = false;
    else
        forget(list, kept->payment);
    std::ignore = writeKeptList(list);  // a payment not handed over waits for nothing: a kill loses nothing
}

std::optional<Payment> takePayResult(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    KeptPayment* waited = waitedPayment(list);
    if (!waited) return std::nullopt;
    const Payment payment = waited->payment;
    const bool counts = paidBy(payment, account);
    // A "paid" whose check is under way, or has not answered yet, is not undone by a result that
    // any app may send.
    if (counts && paidStillProtected(*waited)) return std::nullopt;
    // Another account's payment is not answered by it: its outcome stays not known, kept for its payer.
    if (counts)
        forget(list, payment);
    else
        noLongerWaited(*waited);
    keepKeptList(list);
    if (!counts) return std::nullopt;
    return payment;
}

std::optional<Payment> takePaidResult(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    KeptPayment* waited = waitedPayment(list);
    if (!waited) return std::nullopt;
    if (!paidBy(waited->payment, account)) {
        // Another account's wait answers nothing any more; its payment stays kept for its payer.
        noLongerWaited(*waited);
        keepKeptList(list);
        return std::nullopt;
    }
    waited->payment.checkOwed = true;
    const Payment payment = waited->payment;
    // Kept even when the list cannot be written now (a full disk): the next launch still checks it.
    markPaid(payment);
    keepKeptList(list);
    return payment;
}

bool paymentCheckAnswered(const Payment& payment, CheckAnswer answer) {
    return paymentChecksAnswered({{payment, answer}}).front();
}

std::vector<bool> paymentChecksAnswered(const std::vector<CheckResult>& results) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    std::vector<bool> owed;
    owed.reserve(results.size());
    bool changed = false;
    for (const auto& [payment, answer] : results) {
        KeptPayment* kept = keptEntry(list, payment);
        owed.push_back(kept && kept->payment.checkOwed);
        if (!owed.back()) continue;
        if (answer == CheckAnswer::paid) {
            forget(list, payment);
            waiting().checking.erase(keyOf(payment));
            changed = true;
        } else if (kept->notPaidAnswered != (answer == CheckAnswer::notPaid)) {
            // What the newest check heard: the server's "not paid", or nothing.
            kept->notPaidAnswered = answer == CheckAnswer::notPaid;
            changed = true;
        }
    }
    if (changed) keepKeptList(list);
    return owed;
}

std::vector<Payment> paymentsOwingCheck(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    std::vector<Payment> owed;
    bool pastItsDay = false;
    for (const auto& kept : list.entries) {
        if (!kept) continue;
        if (!withinItsDay(*kept)) {
            pastItsDay = true;
        } else if (kept->payment.checkOwed && paidBy(kept->payment, account)) {
            owed.push_back(kept->payment);
        }
    }
    // Those past their day go.
    if (pastItsDay) keepKeptList(list);
    return owed;
}

bool paymentOwesCheck(const Payment& payment, const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    const KeptPayment* kept = keptEntry(keptList(), payment);
    return kept && kept->payment.checkOwed && paidBy(kept->payment, account);
}

void setPaymentCheckUnderWay(const Payment& payment, bool underWay) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    if (underWay)
        waiting().checking.insert(keyOf(payment));
    else
        waiting().checking.erase(keyOf(payment));
}

bool paymentCheckUnderWay(const Payment& payment) {
    return waiting().checking.count(keyOf(payment)) > 0;
}

bool walletPaymentOutcomeUnknown(const Payment& unknown) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    Payment payment = unknown;
    if (payment.signIn.empty()) payment.signIn = currentSignIn();
    payment.checkOwed = false;
    auto& list = keptList();
    KeptPayment* existing = keptEntry(list, payment);
    // Its mark first, as a payment handed to the chat app gets one: the removal that ends it needs no
    // room.
    if (!existing && !writeHandedMark(payment)) return false;
    auto entriesBefore = list.entries;
    if (existing) {
        existing->walletOutcomeUnknown = true;
        existing->payment.answerID = payment.answerID;
    } else {
        KeptPayment entry{payment, false, false, platform::RunLoop::main().uptime(), true, true};
        list.index.emplace(keyOf(payment), list.entries.size());
        list.entries.push_back(std::move(entry));
    }
    if (writeKeptList(list)) return true;
    // Not in the file: the payment must not go, and the list is what it was.
    list.entries = std::move(entriesBefore);
    std::ignore = writeKeptList(list);
    return false;
}

std::vector<OutcomeNotKnown> paymentsOutcomeNotKnown(const std::string& account) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    std::vector<OutcomeNotKnown> unknown;
    for (const auto& kept : keptList().entries) {
        if (!kept || !withinItsDay(*kept) || !paidBy(kept->payment, account)) continue;
        // A "paid" that a check found not paid yet is still not known: only a check that says paid,
        // or not paid at its last try, ends it.
        const bool chatAppOutcomeNotKnown =
            (kept->awaitsResult || kept->payment.checkOwed) && !kept->notPaidAtLastTry;
        if (kept->walletOutcomeUnknown || chatAppOutcomeNotKnown)
            unknown.push_back({kept->payment, kept->walletOutcomeUnknown});
    }
    return unknown;
}

bool paymentOutcomeKnown(const Payment& payment, bool paid) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    KeptPayment* kept = keptEntry(list, payment);
    if (!kept) return false;
    if (paid) {
        forget(list, payment);
        waiting().checking.erase(keyOf(payment));
    } else if (kept->walletOutcomeUnknown) {
        kept->walletOutcomeUnknown = false;
        if (!kept->awaitsResult && !kept->payment.checkOwed) forget(list, payment);
    } else if (kept->payment.checkOwed) {
        kept->notPaidAnswered = true;
    } else {
        // Not paid while the chat app's result is still waited for: the result may still come.
        return true;
    }
    keepKeptList(list);
    return true;
}

bool paymentNotPaidAtLastTry(const Payment& payment) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    KeptPayment* kept = keptEntry(list, payment);
    if (!kept) return false;
    waiting().checking.erase(keyOf(payment));
    if (kept->payment.checkOwed || kept->awaitsResult) {
        // Its outcome is known as far as the app can know it: it holds nothing from here, and a
        // result the chat app still sends for it is no longer kept from ending it. It still owes its
        // check within its day (the next launch, the network's return), so that a payment the server
        // books late is still said paid.
        kept->payment.checkOwed = true;
        kept->notPaidAnswered = true;
        kept->notPaidAtLastTry = true;
        kept->walletOutcomeUnknown = false;
    } else {
        forget(list, payment);
    }
    keepKeptList(list);
    return true;
}

void walletPaymentSettled(const Payment& payment) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    auto& list = keptList();
    KeptPayment* kept = keptEntry(list, payment);
    if (!kept || !kept->walletOutcomeUnknown) return;
    kept->walletOutcomeUnknown = false;
    if (!kept->awaitsResult && !kept->payment.checkOwed) forget(list, payment);
    keepKeptList(list);
}

size_t keptPaymentWorkForTesting() {
    return keptListState().work;
}

bool sendShareRequest(const platform::ChatSendMessageRequest& request) {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    waiting().share = false;
    if (!platform::ChatApp::send(request)) return false;
    waiting().share = true;
    return true;
}

bool takeShareResult() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    if (!waiting().share) return false;
    waiting().share = false;
    return true;
}

void endWaits() {
    platform::assertMainThread(__PRETTY_FUNCTION__);
    // The checks under way are the application delegate's: they end by themselves, their replies
    // dropped with the sign-in they were sent under.
    waiting().authState.reset();
    waiting().share = false;
    auto& list = keptList();
    for (auto& entry : list.entries) {
        // No result answers a payment any more; each whose outcome is not known stays with its payer,
        // owing its check at the payer's next sign-in or launch.
        if (entry) noLongerWaited(*entry);
    }
    keepKeptList(list);
}

void forgetForTesting() {
    waiting() = Waiting();
    const size_t work = keptListState().work;
    keptListState() = KeptList();
    keptListState().work = work;
}

}  // namespace chatrequests
