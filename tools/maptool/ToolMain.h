#pragma once

namespace kronvel::maptool {

// What a program of the tool does with a command whose code needs Qt.
enum class TQtCommands {
  HandOver,  // kronvel-maptool: runs kronvel-maptool-qt in its place
  RunHere,   // kronvel-maptool-qt: holds their code
};

// The command line of the tool: the help, the version, or one command.
int RunMapTool(int argc, char** argv, TQtCommands qtCommands);

}  // namespace kronvel::maptool
