#include "core/Progress.h"

namespace varnel::core {

std::string ProgressText(int done, int total) {
    return "正在更新 " + std::to_string(done) + "/" + std::to_string(total) + ", 请稍候...";
}

TProgress MakeProgress(int done, int total) { return {done, total, ProgressText(done, total)}; }

}  // namespace varnel::core
