/*
 * Parses a reply body once and answers questions about it with pointers into the parsed tree,
 * which hold only as long as the ServiceReply lives. The free functions do the same for a reply
 * decoded elsewhere. They leave the refusal and shape checks to replyfield and turn every outcome
 * but a known one into null.
 */
#include "service/service_reply.h"

#include "service/reply_field.h"
#include "service/request_failure.h"
#include "service/shown_value.h"
#include "service/stored_text.h"

ServiceReply::ServiceReply(const std::string& body) : json_(platform::parseJson(body)) {}

ServiceReply::~ServiceReply() {
    // A list page's tree holds tens of thousands of values.
    if (json_) platform::releaseJson(*json_);
}

const platform::Json* ServiceReply::object() const {
    return json_ && json_->is_object() ? &*json_ : nullptr;
}

const platform::Json* ServiceReply::member(std::string_view key) const {
    return platform::member(object(), key);
}

std::string ServiceReply::text(std::string_view key) const {
    return storedText(member(key));
}

bool ServiceReply::codeIsText200() const {
    return text("code") == "200";
}

bool ServiceReply::codeIsNumber200() const {
    const platform::Json* code = member("code");
    // The type is tested first because get<double>() throws on a text. Read as a double, 200 and
    // 200.0 both pass.
    return code && code->is_number() && code->get<double>() == 200.0;
}

bool ServiceReply::statusIsText200() const {
    return text("status") == "200";
}

const platform::Json* ServiceReply::listPageEntries(const char* inDatas) const {
    return listEntriesOf(object(), inDatas);
}

const platform::Json* listEntriesOf(const platform::Json* reply, const char* inDatas) {
    return replyfield::list(reply, inDatas).known().value_or(nullptr);
}

const platform::Json* recordOf(const platform::Json* reply) {
    return replyfield::record(reply).known().value_or(nullptr);
}

const platform::Json* firstListRecordOf(const platform::Json* reply) {
    const platform::Json* entries = listEntriesOf(reply);
    // front() is undefined on an empty array, so emptiness is tested before it.
    if (!entries || entries->empty()) return nullptr;
    const platform::Json* first = &entries->front();
    return first->is_object() ? first : nullptr;
}

ItemNamed itemNamedBy(const platform::Json& record, std::string_view askedID, std::string_view idKey) {
    const auto named = shown::optionalStringOrNumberText(platform::member(&record, idKey));
    if (!named || named->empty()) return ItemNamed::none;
    // The comparison is exact: asked for "1208", a record with "01208" names another item.
    return *named == askedID ? ItemNamed::asked : ItemNamed::another;
}

const platform::Json* recordOfItemAsked(const platform::Json* record, std::string_view askedID,
                                        std::string_view idKey) {
    // This comes before the id test, where a value that is no object would name no id and so pass
    // as the item asked.
    if (!record || !record->is_object()) return nullptr;
    return itemNamedBy(*record, askedID, idKey) == ItemNamed::another ? nullptr : record;
}
