#pragma once
// A server reply as the service object reads it: the raw body read as JSON (a bare string or number
// at the top level is accepted), and the success tests the operations make on it. A body that is not
// JSON, or whose top level is not an object, has no members: every test fails on it. The request path
// hands an operation's reply handler only a reply whose object() is set; any other goes to its failure
// handler (RequestManager::tracked).

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"

class ServiceReply {
  public:
    // Reads the body; the reply keeps only what it read, not the bytes.
    explicit ServiceReply(const std::string& body);
    ~ServiceReply();

    // The parsed body, whatever its top level; null when the body is not JSON.
    const platform::Json* json() const { return json_ ? &*json_ : nullptr; }
    // The reply object; null when the body is not JSON or not an object.
    const platform::Json* object() const;
    // A member of the reply object, or null.
    const platform::Json* member(std::string_view key) const;
    // The payload.
    const platform::Json* datas() const { return member("datas"); }
    // A member as stored text ("(null)" when missing).
    std::string text(std::string_view key) const;

    // `code` turned into text is "200": the number 200 and the text "200" both pass.
    bool codeIsText200() const;
    // `code` is the number 200; the text "200" fails.
    bool codeIsNumber200() const;
    // `status` turned into text is "200" (marking messages read).
    bool statusIsText200() const;

    // The entries of a list page, when the reply is a readable one: a JSON object that refuses
    // nothing (its `code`, when it has one, passes codeIsText200()) and whose entries (`datas`, or
    // its member `inDatas` when given) are a list, an empty list included. Null for anything else (a
    // refusal, a body that is not JSON, entries that are no list): such a reply is no loaded page
    // and changes nothing that a loaded page would replace.
    const platform::Json* listPageEntries(const char* inDatas = nullptr) const;

  private:
    std::optional<platform::Json> json_;
};

// The one check that a reply carries the list it was asked for (replyfield::list, which also tells a
// list that is absent from one that is unreadable), for every path that reads a list
// reply (ServiceReply::listPageEntries, and the screens that read a decoded reply themselves): the
// entries of `reply` when it is a JSON object that refuses nothing (its `code`, when it has one, is
// "200" as text) and whose entries (`datas`, or its member `inDatas` when given) are a list, an empty
// list included. Null for anything else: a reply without its list (`datas` null, absent, a text, an
// object) is a failed read, never an empty list, and changes nothing a list would replace.
const platform::Json* listEntriesOf(const platform::Json* reply, const char* inDatas = nullptr);

// The same check for a reply that carries one record as the first element of its list (a dictionary
// of figures): that element when it is an object and the reply refuses nothing. Null for anything
// else (no list, an empty one, a first element that is no object): such a reply read nothing, and the
// figures it would give are not known.
const platform::Json* firstListRecordOf(const platform::Json* reply);

// The same check for a reply that carries one record as its `datas`: that object when the reply
// refuses nothing. Null for anything else (`datas` absent, null, a text, a list): such a reply read
// nothing, and the record it would give is not known (replyfield::record tells which).
const platform::Json* recordOf(const platform::Json* reply);

// Which item a record names by its id member (`idKey`): the one a read asked for (`askedID`, compared
// as text, so 1208 and "1208" are one id), none (the member absent, null, empty, or neither a text nor
// a number), or another. An empty `askedID` is asked by no record that names an id.
enum class ItemNamed { asked, none, another };
ItemNamed itemNamedBy(const platform::Json& record, std::string_view askedID, std::string_view idKey = "ID");

// The one check that a record read for an item is that item's, for every read that asks for an item
// by its id and takes the record its reply carries (an article, a sponsored article, a question, a
// registration record, the item a like or a vote toggled): `record` when it is an object that names
// the item asked or names none. Null for anything else: a record that names another item (a cache, a
// proxy or a server that answered for another) is a failed read of the item asked, and nothing of it
// is stored, shown or acted on as that item.
const platform::Json* recordOfItemAsked(const platform::Json* record, std::string_view askedID,
                                        std::string_view idKey = "ID");
