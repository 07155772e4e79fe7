/*
 * Builds a fresh record from a file on each call.
 */
#include "core/TagTypes.h"

namespace varnel::core {

TMp3 LoadRecord(const std::string& file) { return TMp3(file); }

}  // namespace varnel::core
