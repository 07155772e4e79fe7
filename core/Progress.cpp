/*
 * Builds the progress panel's report, filling the done and total counts, in that order, into the
 * Updating message.
 */
#include "core/Progress.h"

#include "core/Messages.h"

namespace varnel::core {

std::string ProgressText(int done, int total) {
    return Filled(MessageChinese(TMessage::Updating), {std::to_string(done), std::to_string(total)});
}

TProgress MakeProgress(int done, int total) { return {done, total, ProgressText(done, total)}; }

}  // namespace varnel::core
