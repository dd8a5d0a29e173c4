/*
 * Keeps the words and pictures of questions and articles as one JSON file per draft, with numbered
 * PNG files beside it, in a folder per account. keepQuestion and keepArticle turn a draft into
 * fields and pictures for write; what cannot be written waits in unwritten_ until writeWaiting
 * succeeds. An id given out for a waiting draft stays usable, because writtenAs_ maps it to the
 * file's id and current looks it up. sending_ holds the ids of written drafts being posted, which
 * newestKept passes over. takeBackEarlierRun belongs before the run's first post, since it clears
 * the sending marks it finds on disk.
 */
#include "service/post_drafts.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <system_error>
#include <tuple>

#include "platform/foundation/console.h"
#include "platform/foundation/digest.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
#include "platform/foundation/writes_awaiting_room.h"

namespace fs = std::filesystem;
using platform::Json;

namespace {

// The kind is the first letter of a draft's file name ("q-12.json"), so with another letter here
// the drafts already on disk would no longer be found.
constexpr char kQuestionKind = 'q';
constexpr char kArticleKind = 'a';
// Marks a draft whose post's form had left for the server.
constexpr const char* kFormLeft = "formLeft";

// A user id names its folder only when it cannot reach outside it.
bool isPlainWord(const std::string& id) {
    // An empty id would name the parent folder itself. Dots and slashes fail the test below, so
    // ".." and "a/b" are no plain words and accountFolder uses their digest.
    if (id.empty() || id.size() > 64) return false;
    // The lambda takes an unsigned char because isalnum is undefined for the negative values a
    // plain char can have in UTF-8 text.
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// "q-12" → 12; anything else (a number too large for 64 bits too) → none.
std::optional<uint64_t> draftNumber(const fs::path& file) {
    const std::string stem = file.stem().string();
    // Three characters are the least a stem can have: kind, dash and one digit. The extension
    // keeps pictures ("q-12-0.png") out of the drafts.
    if (file.extension() != ".json" || stem.size() < 3 || stem[1] != '-') return std::nullopt;
    uint64_t n = 0;
    for (size_t i = 2; i < stem.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(stem[i]))) return std::nullopt;
        const auto digit = static_cast<uint64_t>(stem[i] - '0');
        // Tests before multiplying whether n * 10 + digit still fits in 64 bits; afterwards the
        // value would already have wrapped round to a small number.
        if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

// The number of a new draft among the drafts in use (sorted): one past the highest, or, when that
// would pass the largest number, the smallest one no draft has. Never the number of a kept draft.
uint64_t newDraftNumber(const std::vector<uint64_t>& used) {
    if (used.empty()) return 1;
    // `used` must be sorted, as back() is taken for the highest number.
    if (used.back() < UINT64_MAX) return used.back() + 1;
    uint64_t n = 1;
    for (uint64_t taken : used) {
        // Finds the first gap: for 1, 2, 4 and the largest number, n goes to 2, then 3, and 4 ends
        // the search with 3 free. A number that occurs twice, or a 0, is below n and changes
        // nothing.
        if (taken > n) break;
        if (taken == n) ++n;
    }
    return n;
}

fs::path pictureFile(const fs::path& draftFile, size_t index) {
    // Picture 0 of "q-12.json" is "q-12-0.png" in the same folder. writeFiles, readPicture and
    // discard all find pictures by this name, so it has to stay the same for drafts already kept.
    return draftFile.parent_path() / (draftFile.stem().string() + "-" + std::to_string(index) + ".png");
}

platform::ImagePtr readPicture(const fs::path& draftFile, const Json* index) {
    auto n = platform::integerOf(index);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (!n || *n < 0) return nullptr;
    return platform::Image::readFile(pictureFile(draftFile, static_cast<size_t>(*n)));
}

std::optional<Json> readDraft(const fs::path& file) {
    auto bytes = platform::readFile(file);
    if (!bytes) return std::nullopt;
    auto json = platform::parseJson(*bytes);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

// Writes the draft read from `file` back as kept: no longer being sent. False when it was not written.
[[nodiscard]] bool rewriteAsKept(const fs::path& file, Json& fields) {
    // Changes the caller's fields as well as the file, so whoever needs the form mark must read it
    // before this call.
    fields["sending"] = false;
    fields.erase(kFormLeft);
    return platform::writeJsonFile(file, fields, 0600);
}

// A draft's picture by its index in the draft: from its file, or from a draft waiting in memory.
using PictureAt = std::function<platform::ImagePtr(const Json* index)>;

PictureAt picturesOfFile(const fs::path& draftFile) {
    // The path is captured by value, so the reader may outlive the argument it was made from.
    return [draftFile](const Json* index) { return readPicture(draftFile, index); };
}

PictureAt picturesInMemory(const std::vector<platform::ImagePtr>& pictures) {
    // The vector is captured by reference: the reader is good only while the waiting draft that
    // owns the pictures stays in place, which holds for the direct use in newestKept.
    return [&pictures](const Json* index) -> platform::ImagePtr {
        auto n = platform::integerOf(index);
        if (!n || *n < 0 || static_cast<size_t>(*n) >= pictures.size()) return nullptr;
        return pictures[static_cast<size_t>(*n)];
    };
}

QuestionDraft questionFrom(const PictureAt& pictureAt, const Json& fields) {
    QuestionDraft draft;
    draft.account = platform::stringMember(fields, "account");
    draft.text = platform::stringMember(fields, "text");
    draft.cropID = platform::optionalStringMember(fields, "cropID");
    // A picture that cannot be read is left out and the others move up. With pictures 0, 1, 2 and
    // the file of 1 gone, the draft has two pictures, numbered 0 and 1 if it is kept again.
    if (const Json* pictures = platform::member(fields, "pictures"); pictures && pictures->is_array())
        for (const auto& index : *pictures)
            if (auto image = pictureAt(&index)) draft.pictures.push_back(image);
    return draft;
}

ArticleDraft articleFrom(const PictureAt& pictureAt, const Json& fields) {
    ArticleDraft draft;
    draft.account = platform::stringMember(fields, "account");
    draft.articleID = platform::optionalStringMember(fields, "articleID");
    draft.title = platform::stringMember(fields, "title");
    draft.text = platform::stringMember(fields, "text");
    draft.placeHolderText = platform::stringMember(fields, "placeHolderText");
    if (const Json* covers = platform::member(fields, "covers"); covers && covers->is_array())
        for (const auto& cover : *covers) {
            ArticleCover slot{pictureAt(platform::member(cover, "picture")),
                              platform::optionalStringMember(cover, "path")};
            // A cover whose picture file is gone and that never went up is lost.
            if (slot.image || slot.path) draft.covers.push_back(std::move(slot));
        }
    if (const Json* at = platform::member(fields, "bodyAt"); at && at->is_array())
        for (const auto& place : *at)
            if (auto n = platform::integerOf(&place); n && *n >= 0)
                draft.bodyPictureAt.push_back(static_cast<size_t>(*n));
    // Unlike a cover, a body picture that cannot be read stays in the list as a null image, so the
    // entries after it keep their positions. An entry with a path is taken by its path and no file
    // is read.
    if (const Json* body = platform::member(fields, "body"); body && body->is_array())
        for (const auto& entry : *body) {
            if (auto path = platform::optionalStringMember(entry, "path"))
                draft.bodyPictures.emplace_back(*path);
            else
                draft.bodyPictures.emplace_back(pictureAt(platform::member(entry, "picture")));
        }
    return draft;
}

// The id of a draft that waits in memory: no file's id starts so.
constexpr const char* kUnwrittenPrefix = "unwritten:";

}  // namespace

PostDrafts::PostDrafts(fs::path folder) : folder_(std::move(folder)) {}

PostDrafts::~PostDrafts() {
    // The shared queue holds a callback that captures this object; left there, it could run after
    // the object is gone.
    platform::WritesAwaitingRoom::shared().drop(this);
}

fs::path PostDrafts::accountFolder(const std::string& account) const {
    // The digest gives any other id, the empty one too, a folder name of plain letters and digits.
    return folder_ / (isPlainWord(account) ? account : "u" + platform::md5Hex(account));
}

fs::path PostDrafts::fileOf(const std::string& id) const {
    // An id is the account's folder and the file's stem, such as "42/q-12", so it leads to the
    // file without the account being known.
    return folder_ / (id + ".json");
}

std::vector<fs::path> PostDrafts::draftFiles(const std::string& account, char kind) const {
    std::vector<std::pair<uint64_t, fs::path>> found;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(accountFolder(account), error)) {
        const fs::path& file = entry.path();
        const auto n = draftNumber(file);
        // Kind 0 stands for both kinds.
        if (n && (kind == 0 || file.filename().string().front() == kind)) found.emplace_back(*n, file);
    }
    // Sorted by number and not by name, as "q-10" would come before "q-9" by name. newestKept
    // walks this order backwards and claimWriterless forwards.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> files;
    for (auto& [n, file] : found) files.push_back(std::move(file));
    return files;
}

std::vector<uint64_t> PostDrafts::usedNumbers(const std::string& account) const {
    std::vector<uint64_t> used;
    // Questions and articles share one row of numbers, so the numbers tell the order of all of an
    // account's drafts.
    for (const fs::path& existing : draftFiles(account, 0)) used.push_back(draftNumber(existing).value_or(0));
    // Waiting drafts count too; otherwise a new draft could take the number under which a waiting
    // one will later be written.
    for (const auto& waiting : unwritten_)
        if (waiting.account == account) used.push_back(waiting.number);
    std::sort(used.begin(), used.end());
    return used;
}

std::string PostDrafts::writeFiles(const std::string& account, char kind, const Json& fields, bool sending,
                                   const std::vector<platform::ImagePtr>& pictures,
                                   std::optional<uint64_t> number) {
    const fs::path folder = accountFolder(account);
    if (!platform::createPrivateDirectories(folder)) return {};
    // A waiting draft comes with the number it already holds; only a new one gets the next free
    // number.
    const uint64_t n = number ? *number : newDraftNumber(usedNumbers(account));
    const fs::path file = folder / (std::string(1, kind) + "-" + std::to_string(n) + ".json");
    // The mark goes into a copy, as a waiting draft keeps its state in its own `sending` member,
    // which may change before the next try.
    Json written = fields;
    written["sending"] = sending;
    bool whole = true;
    // The pictures are written before the JSON file, so a draft becomes visible to draftFiles only
    // once its pictures are there. A null picture gets no file and does not count as a failure.
    for (size_t i = 0; whole && i < pictures.size(); ++i)
        whole = !pictures[i] ||
                platform::writeFileAtomically(pictureFile(file, i), pictures[i]->encodePNG(), 0600);
    whole = whole && platform::writeJsonFile(file, written, 0600);
    if (!whole) {
        // No picture stays on disk without the draft that names it.
        std::error_code error;
        for (size_t i = 0; i < pictures.size(); ++i) fs::remove(pictureFile(file, i), error);
        fs::remove(file, error);
        return {};
    }
    const std::string id = (folder.filename() / file.stem()).string();
    // Recorded under the file's id, the one newestKept and claimWriterless build from the path
    // when they look it up.
    if (sending) sending_.insert(id);
    return id;
}

std::string PostDrafts::write(const std::string& account, char kind, Json fields, Sending sending,
                              const std::vector<platform::ImagePtr>& pictures) {
    // Older drafts get their try at the disk before the new one.
    writeWaiting();
    const bool out = sending == Sending::yes;
    if (std::string id = writeFiles(account, kind, fields, out, pictures); !id.empty()) return id;
    // No room: the words and pictures wait in memory, for their writer, until there is.
    platform::consoleLog("a draft could not be written: kept in memory until there is room");
    Unwritten waiting{kUnwrittenPrefix + std::to_string(++unwrittenCount_),
                      account,
                      kind,
                      std::move(fields),
                      pictures,
                      out,
                      newDraftNumber(usedNumbers(account))};
    unwritten_.push_back(std::move(waiting));
    awaitRoom();
    return unwritten_.back().id;
}

void PostDrafts::writeWaiting() {
    // Each draft on its own, oldest first: one the disk still has no room for (a cover) keeps none
    // after it (a few words) off the disk. Each keeps the number it took, so their order holds.
    for (auto it = unwritten_.begin(); it != unwritten_.end();) {
        // The draft's present fields and `sending` are used, so what formLeaving or postEnded
        // changed while it waited reaches the file.
        const std::string id =
            writeFiles(it->account, it->kind, it->fields, it->sending, it->pictures, it->number);
        if (id.empty()) {
            ++it;
            continue;
        }
        // Callers still hold the "unwritten:" id; without this entry current could not lead them
        // to the file.
        writtenAs_[it->id] = id;
        it = unwritten_.erase(it);
    }
    awaitRoom();
}

void PostDrafts::awaitRoom() {
    auto& queue = platform::WritesAwaitingRoom::shared();
    // `this` is the key under which the queue knows the object, both here and in the destructor.
    if (unwritten_.empty()) return queue.drop(this);
    queue.wait(this, [this] {
        writeWaiting();
        // Tells the queue whether everything is written; a single draft still waiting makes it
        // false.
        return unwritten_.empty();
    });
}

std::string PostDrafts::current(const std::string& id) const {
    auto written = writtenAs_.find(id);
    return written == writtenAs_.end() ? id : written->second;
}

// The pointer leads into unwritten_ and must not be kept across a call that adds, writes or
// discards drafts.
const PostDrafts::Unwritten* PostDrafts::unwritten(const std::string& id) const {
    for (const auto& draft : unwritten_)
        if (draft.id == id) return &draft;
    return nullptr;
}

bool PostDrafts::isWritten(const std::string& id) const {
    const std::string file = current(id);
    // A draft still in memory counts as not written, and so does the empty id that claimWriterless
    // passes for a file of neither kind.
    return !file.starts_with(kUnwrittenPrefix) && !id.empty() && fs::exists(fileOf(file));
}

std::string PostDrafts::keepQuestion(const QuestionDraft& draft, Sending sending) {
    Json pictures = Json::array();
    // The draft names its pictures by position, the same numbers writeFiles puts in the file
    // names.
    for (size_t i = 0; i < draft.pictures.size(); ++i) pictures.push_back(i);
    Json fields = {{"account", draft.account}, {"text", draft.text}, {"pictures", pictures}};
    if (draft.cropID) fields["cropID"] = *draft.cropID;
    return write(draft.account, kQuestionKind, std::move(fields), sending, draft.pictures);
}

std::string PostDrafts::keepArticle(const ArticleDraft& draft, Sending sending) {
    std::vector<platform::ImagePtr> pictures;
    // Covers and body pictures share one list. One cover with an image, one with only a path and
    // one body image give picture 0 for the first cover and picture 1 for the body; the cover with
    // only a path takes no number.
    auto pictureIndex = [&](const platform::ImagePtr& image) {
        pictures.push_back(image);
        return pictures.size() - 1;
    };
    Json covers = Json::array();
    for (const auto& cover : draft.covers) {
        Json slot = Json::object();
        if (cover.image) slot["picture"] = pictureIndex(cover.image);
        if (cover.path) slot["path"] = *cover.path;
        covers.push_back(slot);
    }
    Json body = Json::array();
    for (const auto& item : draft.bodyPictures) {
        if (const auto* path = std::get_if<std::string>(&item))
            body.push_back({{"path", *path}});
        else
            body.push_back({{"picture", pictureIndex(std::get<platform::ImagePtr>(item))}});
    }
    Json fields = {
        {"account", draft.account}, {"title", draft.title}, {"text", draft.text},
        {"covers", covers},         {"body", body},         {"placeHolderText", draft.placeHolderText}};
    fields["bodyAt"] = draft.bodyPictureAt;
    if (draft.articleID) fields["articleID"] = *draft.articleID;
    return write(draft.account, kArticleKind, std::move(fields), sending, pictures);
}

void PostDrafts::postEnded(const std::string& given, bool sent) {
    if (given.empty()) return;
    // Comes before current, because a draft written just now changes from its "unwritten:" id to a
    // file id. formLeaving keeps the same order.
    writeWaiting();
    const std::string id = current(given);
    // Done for either result: a failed post's draft can be offered by newestKept again, and a sent
    // one is about to go.
    sending_.erase(id);
    if (sent) return discard(id);
    for (auto& draft : unwritten_)
        if (draft.id == id) {
            draft.sending = false;
            return;
        }
    const fs::path file = fileOf(id);
    auto fields = readDraft(file);
    if (!fields) return;
    // Left marked as being sent, it still shows as kept for the rest of the run (no post of the run
    // sends it), and the next launch marks it kept.
    if (!rewriteAsKept(file, *fields)) platform::consoleLog("a kept draft could not be written");
}

void PostDrafts::formLeaving(const std::string& given) {
    if (given.empty()) return;
    writeWaiting();
    const std::string id = current(given);
    for (auto& draft : unwritten_)
        if (draft.id == id) {
            // Set in the fields in memory, which writeFiles copies into the file once there is
            // room.
            draft.fields[kFormLeft] = true;
            return;
        }
    const fs::path file = fileOf(id);
    auto fields = readDraft(file);
    if (!fields) return;
    (*fields)[kFormLeft] = true;
    // Not written (no room): the next launch takes it as a post that never left, as before.
    if (!platform::writeJsonFile(file, *fields, 0600))
        platform::consoleLog("a draft's post could not be marked out");
}

void PostDrafts::discard(const std::string& given) {
    if (given.empty()) return;
    const std::string id = current(given);
    sending_.erase(id);
    // A draft in memory has no files to remove, since writeFiles clears up after a failed try.
    // awaitRoom then leaves the queue if this was the last one waiting.
    if (std::erase_if(unwritten_, [&](const Unwritten& draft) { return draft.id == id; }) > 0)
        return awaitRoom();
    const fs::path file = fileOf(id);
    std::error_code error;
    // The pictures first: a draft file never names a picture that is gone on purpose.
    for (size_t i = 0; fs::exists(pictureFile(file, i), error); ++i) fs::remove(pictureFile(file, i), error);
    fs::remove(file, error);
}

std::optional<std::string> PostDrafts::accountOf(const std::string& given) const {
    if (given.empty()) return std::nullopt;
    const std::string id = current(given);
    // Memory is asked first, as an "unwritten:" id has no file behind it.
    if (const Unwritten* waiting = unwritten(id)) return waiting->account;
    auto fields = readDraft(fileOf(id));
    if (!fields) return std::nullopt;
    return platform::optionalStringMember(*fields, "account");
}

template <class Draft, class Wanted, class Make>
std::optional<KeptDraft<Draft>> PostDrafts::newestKept(const std::string& account, char kind, Wanted wanted,
                                                       Make make) const {
    // The newest by number, whether it waits in memory or is on disk: a draft waiting for room may
    // be older than one the disk took since.
    const Unwritten* inMemory = nullptr;
    // Picks the highest number among the waiting drafts that fit and are not being sent.
    for (const auto& waiting : unwritten_)
        if (!waiting.sending && waiting.kind == kind && waiting.account == account &&
            wanted(waiting.fields) && (!inMemory || waiting.number > inMemory->number))
            inMemory = &waiting;
    const auto files = draftFiles(account, kind);
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        // The files come highest number first, so from here on all are older than the waiting
        // draft. With 7 in memory and 9, 8 and 5 on disk, where 9 is being sent and 8 cannot be
        // read, 5 ends the loop and 7 is returned.
        if (inMemory && draftNumber(*it).value_or(0) < inMemory->number) break;
        const std::string id = (it->parent_path().filename() / it->stem()).string();
        if (sending_.count(id)) continue;
        auto fields = readDraft(*it);
        // The account stored in the draft must match too; being in the folder is not enough.
        if (!fields || platform::optionalStringMember(*fields, "account") != account || !wanted(*fields))
            continue;
        return KeptDraft<Draft>{id, make(picturesOfFile(*it), *fields)};
    }
    if (inMemory)
        return KeptDraft<Draft>{inMemory->id, make(picturesInMemory(inMemory->pictures), inMemory->fields)};
    return std::nullopt;
}

std::optional<KeptDraft<QuestionDraft>> PostDrafts::newestQuestion(const std::string& account) const {
    return newestKept<QuestionDraft>(
        account, kQuestionKind, [](const Json&) { return true; }, questionFrom);
}

std::optional<KeptDraft<ArticleDraft>> PostDrafts::newestNewArticle(const std::string& account) const {
    // a re-edit (one with an article id) is not a new article
    return newestKept<ArticleDraft>(
        account, kArticleKind,
        [](const Json& fields) { return !platform::optionalStringMember(fields, "articleID"); }, articleFrom);
}

std::optional<KeptDraft<ArticleDraft>> PostDrafts::newestReEdit(const std::string& account,
                                                                const std::string& articleID) const {
    return newestKept<ArticleDraft>(
        account, kArticleKind,
        [&](const Json& fields) { return platform::optionalStringMember(fields, "articleID") == articleID; },
        articleFrom);
}

bool PostDrafts::hasQuestion(const std::string& account, const std::string& text) const {
    // Drafts being sent count here as well, unlike in newestKept, and the text must be exactly the
    // same.
    for (const auto& draft : unwritten_)
        if (draft.kind == kQuestionKind && draft.account == account &&
            platform::optionalStringMember(draft.fields, "text") == text)
            return true;
    for (const auto& file : draftFiles(account, kQuestionKind)) {
        auto fields = readDraft(file);
        if (fields && platform::optionalStringMember(*fields, "account") == account &&
            platform::optionalStringMember(*fields, "text") == text)
            return true;
    }
    return false;
}

void PostDrafts::claimWriterless(const std::string& account) {
    // Claiming for no writer would only copy the drafts within their own folder.
    if (account == kNoWriter) return;
    writeWaiting();
    for (auto& draft : unwritten_)
        if (draft.account == kNoWriter && !draft.sending) {
            // The number is taken while the draft still belongs to no writer, so its old number
            // does not count among the account's.
            draft.number = newDraftNumber(usedNumbers(account));
            draft.account = account;
            draft.fields["account"] = account;
        }
    // Oldest first, so that the newest stays the newest under its new account.
    for (const fs::path& file : draftFiles(kNoWriter, 0)) {
        auto fields = readDraft(file);
        if (!fields) continue;
        const std::string id = (file.parent_path().filename() / file.stem()).string();
        if (sending_.count(id)) continue;
        std::string claimed;
        if (file.filename().string().front() == kQuestionKind) {
            QuestionDraft draft = questionFrom(picturesOfFile(file), *fields);
            draft.account = account;
            // Writes a full copy under the account with a new number; the original is removed only
            // after isWritten has found the copy.
            claimed = keepQuestion(draft, Sending::no);
        } else if (file.filename().string().front() == kArticleKind) {
            ArticleDraft draft = articleFrom(picturesOfFile(file), *fields);
            draft.account = account;
            claimed = keepArticle(draft, Sending::no);
        }
        // Kept where it was when the account's copy could not be written.
        if (isWritten(claimed)) {
            discard(id);
        } else {
            // Takes the copy out of memory again, so that the draft does not exist twice. For a
            // file of neither kind `claimed` is empty and discard does nothing.
            discard(claimed);
        }
    }
}

PostDrafts::TakenBack PostDrafts::takeBackEarlierRun(const std::string& account) {
    writeWaiting();
    TakenBack taken;
    std::error_code error;
    for (const auto& folder : fs::directory_iterator(folder_, error)) {
        std::vector<fs::path> files;
        // The paths are collected before any draft is rewritten, because it is unspecified whether
        // a directory iterator sees files added or removed while it runs.
        for (const auto& entry : fs::directory_iterator(folder.path(), error)) files.push_back(entry.path());
        for (const fs::path& file : files) {
            if (!draftNumber(file)) continue;
            auto fields = readDraft(file);
            const Json* sending = fields ? platform::member(*fields, "sending") : nullptr;
            // Only a plain true counts; a draft already marked kept, or one that cannot be read,
            // is left as it is.
            if (!sending || !sending->is_boolean() || !sending->get<bool>()) continue;
            const Json* left = platform::member(*fields, kFormLeft);
            // Read before rewriteAsKept, which erases the mark from these same fields.
            const bool formLeft = left && left->is_boolean() && left->get<bool>();
            const char kind = file.filename().string().front();
            const std::string writer = platform::stringMember(*fields, "account");
            // Collected for every writer, while the counts further down are for `account` alone.
            if (formLeft && kind == kQuestionKind)
                taken.questionsOut.emplace_back(writer, platform::stringMember(*fields, "text"));
            std::ignore = rewriteAsKept(file, *fields);
            if (writer != account) continue;
            // A post whose form had left may have arrived, so it is counted apart. A question with
            // the mark adds one to notKnown.questions, one without it adds one to taken.questions.
            Counts& counts = formLeft ? taken.notKnown : static_cast<Counts&>(taken);
            if (kind == kQuestionKind) ++counts.questions;
            if (kind == kArticleKind)
                ++(platform::optionalStringMember(*fields, "articleID") ? counts.reEdits : counts.articles);
        }
    }
    return taken;
}
