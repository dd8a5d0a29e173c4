#include "service/payment_outcome.h"

#include "service/reply_field.h"
#include "service/service_reply.h"

namespace paymentoutcome {

PaymentOutcome ofFlag(const platform::Json* flag) {
    // Digits only: a word ("true") does not say a payment was made.
    const auto said = replyfield::flag(flag, replyfield::FlagTexts::digitsOnly);
    if (!said.has()) return PaymentOutcome::notKnown;
    return *said ? PaymentOutcome::paid : PaymentOutcome::notPaid;
}

PaymentOutcome ofCheck(const ServiceReply& reply) {
    if (!reply.codeIsText200()) return PaymentOutcome::notKnown;
    return ofFlag(reply.datas());
}

PaymentOutcome ofWalletPayment(const ServiceReply& reply) {
    if (reply.codeIsText200()) return PaymentOutcome::paid;
    const auto code = replyfield::code(reply.member("code")).known();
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
    return PaymentOutcome::notKnown;
}

}  // namespace paymentoutcome
