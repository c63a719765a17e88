/*
 * An empty body, so callers can trigger it without a platform check.
 */
#include "services/device/ShortVibrate.h"

void ShortVibrate::Trigger() {}
