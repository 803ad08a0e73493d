/*
 * Loads the first map file, merges the second into it in memory and saves the result to the -o
 * path.
 */
#include "TMapToolCommand.h"
#include "map/MapMerge.h"

namespace kronvel::maptool {
namespace {

int RunMerge(const TArguments& arguments) {
  arguments.ExpectOperands(2);
  const TMapKind kind = arguments.Kind();
  const std::string output = arguments.Text("-o");
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store) return kExitRefused;
  // A refused merge returns before SaveStore, so no output is written from a half-merged store.
  if (TStatus merged = MergeMapFile(*store, kind, arguments.Operand(1)); !merged) {
    return Refuse(merged.Message());
  }
  return SaveStore(*store, kind, output) ? kExitOk : kExitRefused;
}

const TCommandRegistry::TRegistration registration({
    "merge", "merge --kind K MAPFILE MERGEFILE -o OUT", {"--kind", "-o"}, {}, RunMerge});

}  // namespace
}  // namespace kronvel::maptool
