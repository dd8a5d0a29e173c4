// The pesticide encyclopedia and the registration records of pesticides, fertilisers and seeds.
// Every text goes into the address percent-encoded as one query component (apiURL), so a search
// for "A&B" stays one value and never adds a parameter. A registration search or record, and the
// encyclopedia's list and entry, that the server refuses (replyRefuses) are failures, so that only
// a search the server answered says that nothing was found, and no refused entry shows as a blank
// record. Signed out, no query sends a key: the encyclopedia's addresses leave it
// out (apiURL), and the registration records take it as a parameter (addKey).

#include "service/main_thread_entry.h"
#include "service/reply_blocks.h"
#include "service/request_manager.h"
#include "service/row_text.h"

namespace {

using OnReply = std::function<void(const ServiceReply&)>;

// A registration search's records: the reply's list (listEntriesOf) to `success`. A reply the
// server refused goes to `failed` with its reason; one that carries no list (`datas` or its `ds`
// null, absent, no list) read nothing and goes there as a reply that did not come: only a list the
// server sent, an empty one included, may say that nothing was found.
OnReply searchRecords(RequestManager::BlockHandleDic success, BlockHandleFailure failed) {
    return replyblocks::readUnlessRefused(
        [success, failed](const ServiceReply& reply) {
            const platform::Json* list = reply.listPageEntries("ds");
            if (!list) {
                if (failed) failed(RequestFailure::noReply());
                return;
            }
            if (success) success(*list);
        },
        failed);
}

// A registration record: the reply's `datas` object, when it is the record asked for (`recordID`,
// recordOfItemAsked); anything else read no record (a blank record, or another's, is never shown as
// the one asked) and goes to `failed` as a reply that did not come.
OnReply registrationRecord(const RequestManager::Text& recordID, RequestManager::BlockHandleDic success,
                           BlockHandleFailure failed) {
    return replyblocks::readUnlessRefused(
        [recordID, success, failed](const ServiceReply& reply) {
            const platform::Json* record = recordOfItemAsked(reply.datas(), recordID.value_or(""));
            if (!record) {
                if (failed) failed(RequestFailure::noReply());
                return;
            }
            if (success) success(*record);
        },
        failed);
}

}  // namespace

void RequestManager::
    requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& classifyName, const Text& pesticideName, BlockHandleDic success,
        BlockHandleFailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestPesticideListWithClassifyName_withPesticideName_BlockHandleWithSuccess_BlockHandleWithfailure(
            classifyName, pesticideName, success, failure));
    POST(ReplyOwner::everyone,
         apiURL("/ashx/bk/bk_Pest.ashx?pagSize=10000&action=list&type=%@&pagIndex=1&type1=%@&key=%@",
                {classifyName, pesticideName, uid()}),
         {},
         replyblocks::readUnlessRefused(
             [success, failure](const ServiceReply& reply) {
                 const platform::Json* list =
                     reply.datas() ? platform::member(*reply.datas(), "ds") : nullptr;
                 if (!list || !list->is_array()) {
                     if (failure) failure(RequestFailure::refusal(reply));
                     return;
                 }
                 if (success) success(*list);
             },
             failure),
         replyblocks::noReplyTo(failure));
}

void RequestManager::
    requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& pesticideID, BlockHandleDic success, BlockHandleFailure failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestPesticideListDetailDataWithPesticideId_BlockHandleWithSuccess_BlockHandleWithfailure(
            pesticideID, success, failure));
    POST(ReplyOwner::everyone, apiURL("/ashx/bk/bk_Pest.ashx?ID=%@&action=show&key=%@", {pesticideID, uid()}),
         {},
         replyblocks::readUnlessRefused(
             [pesticideID, success, failure](const ServiceReply& reply) {
                 const platform::Json* entry = recordOfItemAsked(reply.datas(), pesticideID.value_or(""));
                 if (!entry) {
                     if (failure) failure(RequestFailure::refusal(reply));
                     return;
                 }
                 if (success) success(*entry);
             },
             failure),
         replyblocks::noReplyTo(failure));
}

void RequestManager::
    requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& content, const Text& companyName, const Text& registerID, const Text& crop,
        const Text& controlObject, int64_t index, BlockHandleDic success, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
            content, companyName, registerID, crop, controlObject, index, success, failed));
    platform::Parameters query;
    addKey(query);
    GET(ReplyOwner::everyone,
        apiURL(
            "/ashx/"
            "Cert.ashx?action=pesticide&pagSize=50&pagIndex=1&content=%@&companyname=%@&registerid=%@&crop=%@"
            "&ControlObject=%@",
            {content, companyName, registerID, crop, controlObject}),
        query, searchRecords(success, failed), replyblocks::noReplyTo(failed));
}

void RequestManager::
    requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& productionName, const Text& flag, const Text& companyName, const Text& registerID,
        BlockHandleDic success, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
            productionName, flag, companyName, registerID, success, failed));
    platform::Parameters query;
    addKey(query);
    GET(ReplyOwner::everyone,
        apiURL(
            "/ashx/Cert.ashx?action=fertiliz&pagSize=50&pagIndex=1&flag=%@&productionname=%@&companyname=%@"
            "&registerid=%@",
            {flag, productionName, companyName, registerID}),
        query, searchRecords(success, failed), replyblocks::noReplyTo(failed));
}

void RequestManager::
    requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& crop, const Text& breedName, const Text& auditNo, const Text& entName,
        BlockHandleDic success, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
            crop, breedName, auditNo, entName, success, failed));
    platform::Parameters query;
    addKey(query);
    GET(ReplyOwner::everyone,
        apiURL("/ashx/"
               "Cert.ashx?action=seed&pagSize=50&pagIndex=1&crop=%@&BreedName=%@&AuditNo=%@&EntName=%@",
               {crop, breedName, auditNo, entName}),
        query, searchRecords(success, failed), replyblocks::noReplyTo(failed));
}

void RequestManager::
    requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
        const Text& recordID, const Text& type, BlockHandleDic success, BlockHandleFailure failed) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestTrueAndFalseQueryResultDetailDataWith_withtype_BlockHandleWithSuccess_BlockHandleWithfailure(
            recordID, type, success, failed));
    platform::Parameters query;
    addKey(query);
    GET(ReplyOwner::everyone, apiURL("/ashx/Cert.ashx?ID=%@&action=%@", {recordID, type}), query,
        registrationRecord(recordID, success, failed), replyblocks::noReplyTo(failed));
}
