/*
 * Reduces what the server or the chat app answers about a payment to one of three outcomes,
 * falling back to not known wherever the answer is not plain. ofCheck first asks for code "200"
 * and then leaves the flag to ofFlag. ofWalletPayment decides by the code alone, using wholeCode
 * to read a refusal written as a number or as text. No function keeps state, so each answer is
 * judged by itself.
 */
#include "service/payment_outcome.h"

#include <optional>
#include <string>

#include "service/service_reply.h"

namespace paymentoutcome {
namespace {

// A code written as a whole number, as a JSON integer or as its decimal text ("-1", "500"); none
// for anything else. Six digits at most: no code of the server is longer.
std::optional<long> wholeCode(const platform::Json* code) {
    if (!code) return std::nullopt;
    if (code->is_number_integer()) {
        const auto value = code->get<long long>();
        if (value < -999999 || value > 999999) return std::nullopt;
        return static_cast<long>(value);
    }
    if (!code->is_string()) return std::nullopt;
    const std::string& text = code->get_ref<const std::string&>();
    // A leading "-" is not counted as a digit, so "-" alone leaves 0 digits and is refused below.
    const size_t digitsAt = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t digits = text.size() - digitsAt;
    // With one to six digits, and nothing but digits after the sign, stol can neither throw nor
    // stop halfway: "5x" and " 5" never reach it.
    if (digits == 0 || digits > 6) return std::nullopt;
    for (size_t at = digitsAt; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
    return std::stol(text);
}

}  // namespace

PaymentOutcome ofFlag(const platform::Json* flag) {
    if (!flag) return PaymentOutcome::notKnown;
    if (flag->is_boolean()) return flag->get<bool>() ? PaymentOutcome::paid : PaymentOutcome::notPaid;
    if (flag->is_number()) {
        // Read as a double so that 1 and 1.0 compare equal; 0.5 or 2 matches neither test and
        // stays not known.
        const double value = flag->get<double>();
        if (value == 1) return PaymentOutcome::paid;
        if (value == 0) return PaymentOutcome::notPaid;
        return PaymentOutcome::notKnown;
    }
    if (flag->is_string()) {
        const std::string& text = flag->get_ref<const std::string&>();
        if (text == "1") return PaymentOutcome::paid;
        if (text == "0") return PaymentOutcome::notPaid;
    }
    // Any other text ("", "true", "1.0", " 1"), null, an object or a list.
    return PaymentOutcome::notKnown;
}

PaymentOutcome ofCheck(const ServiceReply& reply) {
    if (!reply.codeIsText200()) return PaymentOutcome::notKnown;
    return ofFlag(reply.datas());
}

PaymentOutcome ofWalletPayment(const ServiceReply& reply) {
    if (reply.codeIsText200()) return PaymentOutcome::paid;
    const auto code = wholeCode(reply.member("code"));
    // -1 and "500" are refusals; 302 lies outside both ranges and decides nothing.
    if (code && (*code < 0 || (*code >= 400 && *code <= 599))) return PaymentOutcome::notPaid;
    return PaymentOutcome::notKnown;
}

PaymentOutcome ofChatAppResult(platform::ChatAppErrorCode errCode) {
    switch (errCode) {
        case platform::ChatAppErrorCode::Success:
            return PaymentOutcome::paid;
        case platform::ChatAppErrorCode::Common:
        case platform::ChatAppErrorCode::UserCancel:
        case platform::ChatAppErrorCode::SentFail:
        case platform::ChatAppErrorCode::AuthDeny:
        case platform::ChatAppErrorCode::Unsupport:
            return PaymentOutcome::notPaid;
    }
    // Reached by a value outside the enum's names, which a cast from a plain integer can produce.
    return PaymentOutcome::notKnown;
}

}  // namespace paymentoutcome
