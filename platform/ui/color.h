#pragma once
// Views use the foundation's colour (RGBA in 0…1; colorFromHex reads "#46bc62").

#include "platform/foundation/color.h"
