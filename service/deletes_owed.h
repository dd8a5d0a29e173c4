#pragma once
// A delete the server took is gone for everyone: its stored rows go and every screen of it leaves,
// whoever is signed in when it is answered. Its end is its doer's (ReplyOwner::doer): handed on, its
// handlers confirm it (RequestManager::actConfirmed) with the doer's words; dropped because another
// account is signed in by then, the delete is still confirmed here, with no words.
//
//   POST(ReplyOwner::doer, url, {}, flagOf(CodeTest::text, block), noOnFailure(block),
//        Settlement::byFlag(true, deleteOwedToEveryone(*this, ItemAct::articleDelete(id))));

#include "service/item_acts.h"
#include "service/request_manager.h"

// What a delete's request owes everyone, for its settlement: `deleted` confirmed when the server took
// it (YES) while an account other than its doer is signed in.
RequestManager::BlockHandleIsSuccess deleteOwedToEveryone(RequestManager& manager, ItemAct deleted);
