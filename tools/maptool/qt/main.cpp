#include "ToolMain.h"

// kronvel-maptool-qt: the commands of kronvel-maptool that need Qt, run in
// its place by kronvel-maptool with the same command line.
int main(int argc, char** argv) {
  return kronvel::maptool::RunMapTool(argc, argv, kronvel::maptool::TQtCommands::RunHere);
}
