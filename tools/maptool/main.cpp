#include "ToolMain.h"

// kronvel-maptool: the commands on map files, without Qt; those that paint
// or talk to a map server are handed to kronvel-maptool-qt.
int main(int argc, char** argv) {
  return kronvel::maptool::RunMapTool(argc, argv, kronvel::maptool::TQtCommands::HandOver);
}
