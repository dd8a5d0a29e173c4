#pragma once
// Loads the pictures of imported HTML (text/html_import.h) into the label or text view that shows it,
// through the image loader. When a picture arrives, its attachment takes the size its rule gives, the
// view lays out again, and `arrived` runs with the label, so that whoever holds the label (a table
// cell) can lay its row out again too. A view that is gone by then is left alone, and so is a text
// whose picture at that place has since changed (a text view being edited keeps its selection).

#include <functional>
#include <memory>
#include <vector>

#include "platform/image/image_loader.h"
#include "platform/ui/label.h"
#include "platform/ui/text/html_import.h"
#include "platform/ui/text_view.h"

namespace platform {

using HtmlAttachmentArrived = std::function<void(const std::shared_ptr<Label>& label)>;

// Sets the label's attributed text to `imported.text` and starts loading its pictures (low priority,
// as list pictures do). Cancel the returned tokens to stop waiting.
std::vector<std::shared_ptr<ImageLoadToken>> showImportedHTML(const std::shared_ptr<Label>& label,
                                                              const HtmlImport& imported,
                                                              const HtmlImportOptions& options,
                                                              HtmlAttachmentArrived arrived = {});
std::vector<std::shared_ptr<ImageLoadToken>> showImportedHTML(const std::shared_ptr<TextView>& textView,
                                                              const HtmlImport& imported,
                                                              const HtmlImportOptions& options);

}  // namespace platform
