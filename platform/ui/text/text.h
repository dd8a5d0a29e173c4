#pragma once
// The text engine: fonts, attributed text, markup with a style book, measuring and hit testing.
// Pango itself stays out of this header; the renderer includes pango_text.h.

#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/markup.h"
#include "platform/ui/text/pango_measurer.h"
#include "platform/ui/text/text_measurer.h"
