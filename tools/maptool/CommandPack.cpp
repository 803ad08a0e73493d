/*
 * Converts a map file into the packed cell block of PackCellBlock. The usage text calls the result
 * MERGEFILE, as it does the second operand of merge.
 */
#include "TMapToolCommand.h"
#include "core/FileIo.h"
#include "map/MapMerge.h"

namespace kronvel::maptool {
namespace {

int RunPack(const TArguments& arguments) {
  arguments.ExpectOperands(1);
  const TMapKind kind = arguments.Kind();
  const std::string output = arguments.Text("-o");
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store) return kExitRefused;
  // Written directly, since SaveStore is what the other commands use for map files.
  if (TStatus written = WriteFileAtomically(output, PackCellBlock(*store, kind)); !written) {
    return Refuse(written.Message());
  }
  return kExitOk;
}

const TCommandRegistry::TRegistration registration({
    "pack", "pack --kind K MAPFILE -o MERGEFILE", {"--kind", "-o"}, {}, RunPack});

}  // namespace
}  // namespace kronvel::maptool
