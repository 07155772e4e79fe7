#include <ostream>

#include "app/cli/CliCommands.h"

namespace varnel::cli {

int RunRename(Args, std::ostream&, std::ostream& err) {
    err << "varnel-cli: not built yet\n";
    return 2;
}

}  // namespace varnel::cli
