/*
 * Ties each nib name to a factory that builds the cell in code and calls awakeFromNib by hand,
 * since a cell built this way gets no such call otherwise.
 */
#include "messages/messages_scenes.h"

#include "messages/vk_note_message_view_cell.h"
#include "messages/vk_notify_message_view_cell.h"
#include "platform/ui/storyboard.h"

using namespace platform;

void registerMessagesScenes() {
    Nib::registerView(VKNoteMessageViewCell::kNibName, [] {
        auto cell = View::create<VKNoteMessageViewCell>();
        cell->awakeFromNib();
        return cell;
    });
    Nib::registerView(VKNotifyMessageViewCell::kNibName, [] {
        auto cell = View::create<VKNotifyMessageViewCell>();
        cell->awakeFromNib();
        return cell;
    });
}
