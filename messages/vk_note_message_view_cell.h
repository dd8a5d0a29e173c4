#pragma once
// VKNoteMessageViewCell: a row of the chat, like and follow lists (reuse identifier "note", nib
// "VKnoteMessageViewCell"). It shows a NoteMessageModel row: the other person's avatar, name and
// identity badge; a chat row adds the last message, its time and a draggable unread badge; a like or
// follow row adds the address with the relative time and the action text.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/draggable_badge.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class NoteMessageModel;
class RequestManager;

class VKNoteMessageViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "VKnoteMessageViewCell";
    static constexpr const char* kIdentifier = "note";

    VKNoteMessageViewCell();
    std::string className() const override { return "VKNoteMessageViewCell"; }

    // Sizes the row for the screen width, once, when the cell is loaded.
    void awakeFromNib();
    void setCellInfoWithModel(const std::shared_ptr<NoteMessageModel>& model);
    // Builds the unread badge of a chat row (after the row was filled).
    void setUnreadMessageView();
    // The time text of a chat row: the hour and minute within the hour, then hours, days, months,
    // years ago.
    static std::string compareCurrentTime_WithTimeStr(double date, const std::string& timeStr);
    // The shared relative time of a like or follow row.
    static std::string setTimeWithDateStr(const std::string& dateStr);
    void setSelected(bool selected, bool animated = false) override;

    std::shared_ptr<platform::ImageView> icon() const { return icon_; }
    std::shared_ptr<platform::Label> message() const { return message_; }
    std::shared_ptr<platform::Label> text() const { return text_; }
    std::shared_ptr<platform::Label> moreMessagesLabel() const { return moreMessagesLabel_; }
    std::shared_ptr<platform::Label> timelabel() const { return timelabel_; }
    std::shared_ptr<platform::Label> identity() const { return identity_; }
    std::shared_ptr<platform::ImageView> marksView() const { return marksView_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& identityWidth() const { return identityWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& nameToButtomDistance() const {
        return nameToButtomDistance_;
    }

    const std::shared_ptr<NoteMessageModel>& model() const { return model_; }
    const std::shared_ptr<RequestManager>& requestManager() const { return requestManager_; }
    const std::shared_ptr<platform::DraggableBadge>& unreadMessageView() const { return unreadMessageView_; }

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    void setIdentity();
    // The drag-away completion of the unread badge.
    void onUnreadBadgeDragged(platform::DraggableBadge& badge);

    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> message_;
    std::shared_ptr<platform::Label> text_;
    std::shared_ptr<platform::Label> moreMessagesLabel_;
    std::shared_ptr<platform::Label> timelabel_;
    std::shared_ptr<platform::Label> identity_;
    std::shared_ptr<platform::ImageView> marksView_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_;
    std::shared_ptr<platform::LayoutConstraint> identityWidth_;
    std::shared_ptr<platform::LayoutConstraint> nameToButtomDistance_;

    std::shared_ptr<NoteMessageModel> model_;
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<platform::DraggableBadge> unreadMessageView_;
};
