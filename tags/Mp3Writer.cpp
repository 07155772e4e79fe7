#include "tags/Mp3Classes.h"

namespace varnel::tags {

void TMp3::SaveID3v1() { throw EMp3Error(FileName_, "writing is not built yet"); }
void TMp3::RemoveID3v1() { throw EMp3Error(FileName_, "writing is not built yet"); }
void TMp3::SaveID3v2() { throw EMp3Error(FileName_, "writing is not built yet"); }
void TMp3::RemoveID3v2() { throw EMp3Error(FileName_, "writing is not built yet"); }

}  // namespace varnel::tags
