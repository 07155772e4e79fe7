#include "tags/Mp3Classes.h"

namespace varnel::tags {

TMp3::TMp3(std::string fileName) : FileName_(std::move(fileName)) {
    if (!FileName_.empty()) throw EMp3Error(FileName_, "loading is not built yet");
}

}  // namespace varnel::tags
