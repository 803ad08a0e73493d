// The commands that paint or talk to a map server need Qt, and run in the
// tool's helper kronvel-maptool-qt (qt/): the tool itself knows their form,
// for its help and to hand them over, and links no Qt.

#include "ServerOptions.h"
#include "TMapToolCommand.h"

namespace kronvel::maptool {
namespace {

const TCommandRegistry::TRegistration fetch(
    {"fetch",
     "fetch --server HOST:PORT --kind K --map M [--into MAPFILE] [--nick N] [--timeout S] "
     "[--tls [--tls-fingerprint SHA256]] -o OUT",
     WithServerValueOptions({"--kind", "--map", "--into", "--nick", "-o"}),
     WithServerFlagOptions({}),
     {}});

const TCommandRegistry::TRegistration render(
    {"render",
     "render --kind K [--map M] [--level L] [--cell-size N] [--profile HEX] [--visits] FILE -o "
     "OUT.png",
     {"--kind", "--map", "--level", "--cell-size", "--profile", "-o"},
     {"--visits"},
     {}});

const TCommandRegistry::TRegistration share(
    {"share",
     "share --server HOST:PORT --nick N [--key-file F] --kind K --map M [--timeout S] "
     "[--tls [--tls-fingerprint SHA256]] FILE",
     WithServerValueOptions({"--nick", "--key-file", "--kind", "--map"}),
     WithServerFlagOptions({}),
     {},
     "sends map M of FILE to the server as player N, a member when F holds his member key\n"
     "(F readable by its owner alone): every known cell the server's map does not hold yet,\n"
     "40 a second (a server takes 50 of a client). Then it asks for the map again and\n"
     "prints e.g. \"known 120, held already 20, sent 100, stored 100\": stored counts the\n"
     "sent cells the server's map now holds as sent. A guest of a server that keeps only\n"
     "its members' cells stores nothing: nothing is sent, and the status is 1. --timeout S:\n"
     "the longest wait for one answer of the server (default 10)."});

}  // namespace
}  // namespace kronvel::maptool
