/*
 * Counts component classes up from 1, in order of first request.
 */
#include "engine/core/ComponentType.h"

namespace componenttype {

uint32_t NewId() {
    static uint32_t last = 0;
    return ++last;
}

}  // namespace componenttype
