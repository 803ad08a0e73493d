/*
 * Saves a blank store of the chosen kind to the -o path; with no input to load, only the save can
 * be refused.
 */
#include "TMapToolCommand.h"

namespace kronvel::maptool {
namespace {

int RunNew(const TArguments& arguments) {
  arguments.ExpectOperands(0);
  const TMapKind kind = arguments.Kind();
  auto store = BlankStore(kind);
  return SaveStore(*store, kind, arguments.Text("-o")) ? kExitOk : kExitRefused;
}

const TCommandRegistry::TRegistration registration({
    "new", "new --kind K -o OUT", {"--kind", "-o"}, {}, RunNew});

}  // namespace
}  // namespace kronvel::maptool
