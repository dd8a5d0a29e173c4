#pragma once
// Records what the shared text measurer is asked to lay out while the record is installed: the
// longest text (UTF-16 units) of any one layout or measure, and the units of all of them. It measures through
// the measurer it replaced, so what is shown does not change. Tests of outside text use it to check that what
// a screen lays out is bounded by what it can show, as a bound on work rather than on time.
//
//   platform::testing::TextMeasureRecord record;
//   fillTheList();
//   EXPECT_LE(record.longest(), 4000u);

#include <cstddef>
#include <memory>

#include "platform/ui/text/text_measurer.h"

namespace platform::testing {

class TextMeasureRecord {
  public:
    TextMeasureRecord();
    ~TextMeasureRecord();
    TextMeasureRecord(const TextMeasureRecord&) = delete;
    TextMeasureRecord& operator=(const TextMeasureRecord&) = delete;

    // The longest text laid out or measured since the record was installed or last reset.
    size_t longest() const;
    // The units of every text laid out or measured since then, added up: the work done.
    size_t total() const;
    void reset();

  private:
    class Recorder;
    std::shared_ptr<Recorder> recorder_;
    std::unique_ptr<ScopedTextMeasurer> installed_;
};

}  // namespace platform::testing
