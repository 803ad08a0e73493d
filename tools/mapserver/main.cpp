/*
 * Runs the map server program: it turns the command line into TMapServerOptions, starts a
 * TMapServer and keeps the Qt event loop going until the server says it has finished. The
 * subcommands members, journal and revert branch off first and never build a server here. Each
 * numeric option passes a range check, and bad values end the program before the server is
 * constructed. A stop signal travels from the handler through a socket pair to a notifier in the
 * event loop, which calls Shutdown; the server's finished signal then quits the application. Exit
 * code 2 here means bad arguments, 1 a failed start.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "DescriptorLimit.h"
#include "JournalCommand.h"
#include "JournalTime.h"
#include "MembersCommand.h"
#include "TMapServer.h"

namespace {

// The handler writes to end 1 and the notifier reads end 0. It is global because a signal handler
// gets no context of its own.
int SignalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls are allowed: write is one, while
// logging, allocating or calling into Qt is not. Anything more belongs in the notifier's lambda.
void OnStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM reach the event loop through a socket pair.
bool WatchStopSignals(kronvel::TMapServer& server) {
  // The pair has to exist before the handlers are installed, or an early signal would write to
  // descriptor -1 and be lost.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0)
    return false;
  // A child of the server, so it is deleted with it and the captured reference cannot outlive its
  // target.
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &server);
  QObject::connect(notifier, &QSocketNotifier::activated, &server, [&server, notifier] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = read(SignalPipe[0], &byte, 1);
    // One stop is enough: a second SIGINT or SIGTERM still writes its byte, but nobody reads it,
    // so Shutdown is not called from here again.
    notifier->setEnabled(false);
    std::cout << "kronvel-mapserver: stopping" << std::endl;
    server.Shutdown();
  });
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // System calls that a stop signal interrupts are restarted where the system allows it, instead
  // of failing with EINTR in code that does not expect it.
  action.sa_flags = SA_RESTART;
  return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt's own event dispatcher: the GLib one walks a list on every change of
  // a socket's write interest, which with hundreds of players is most of the work.
  qputenv("QT_NO_GLIB", "1");
  // The subcommands are recognised only as the very first argument and return before a
  // QCoreApplication exists in main. They get what follows their name: for "members add NICK",
  // argv + 2 passes "add" and "NICK".
  if (argc >= 2 && std::string_view(argv[1]) == "members")
    return kronvel::RunMembersCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                      std::cerr);
  if (argc >= 2 && std::string_view(argv[1]) == "journal")
    return kronvel::RunJournalCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                      std::cerr);
  if (argc >= 2 && std::string_view(argv[1]) == "revert")
    return kronvel::RunRevertCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                                     std::cerr);
  // Has to come before the parser's process call and before the server, whose timers and socket
  // notifiers need an application. Declared earlier than the server, it is also destroyed after
  // it.
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName("kronvel-mapserver");
  QCoreApplication::setApplicationVersion(KRONVEL_VERSION);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption({"listen", "Address to listen on (default 127.0.0.1).", "ADDRESS", "127.0.0.1"});
  parser.addOption({"port", "TCP port (default 55550; 0 picks a free one).", "PORT", "55550"});
  parser.addOption({"data", "Folder of the map files (required).", "DIR"});
  // Most help texts and default values are taken from this untouched copy, so changing a default
  // in the header changes both. The listen address, the port and map-refresh-ms are spelled out as
  // literals instead, and those literals are what the server gets, as every parsed value is copied
  // into the options below.
  const kronvel::TMapServerOptions defaults;
  parser.addOption({"max-clients",
                    QStringLiteral("Connections at once (default %1).").arg(defaults.MaxClients),
                    "N", QString::number(defaults.MaxClients)});
  // Shown in megabytes, held in bytes: 256 << 20 bytes appear as 256, and the value is shifted
  // back by 20 when it is read.
  parser.addOption({"max-total-queue-mb",
                    QStringLiteral("Unsent megabytes held for all clients; past it the clients "
                                   "of the largest queues are let go (default %1).")
                        .arg(defaults.MaxTotalQueueBytes >> 20),
                    "MB", QString::number(defaults.MaxTotalQueueBytes >> 20)});
  parser.addOption({"ipv6-prefix",
                    QStringLiteral("Leading bits of an IPv6 address that --max-per-address "
                                   "counts together (default %1; IPv4 counts by address).")
                        .arg(defaults.Limits.Ipv6PrefixBits),
                    "BITS", QString::number(defaults.Limits.Ipv6PrefixBits)});
  parser.addOption({"list-interval-ms",
                    QStringLiteral("Milliseconds between two player lists to one client; a "
                                   "list goes only when it changed for him (default %1).")
                        .arg(defaults.Limits.ListIntervalMs),
                    "MS", QString::number(defaults.Limits.ListIntervalMs)});
  parser.addOption({"record-interval-ms",
                    QStringLiteral("Milliseconds between two changes of one player's record "
                                   "that the others' lists show (default %1).")
                        .arg(defaults.Limits.RecordIntervalMs),
                    "MS", QString::number(defaults.Limits.RecordIntervalMs)});
  parser.addOption({"refusal-lines",
                    QStringLiteral("Refusal lines a second for one address; the rest are "
                                   "counted in a line a minute (default %1).")
                        .arg(defaults.RefusalLinesPerSecond),
                    "N", QString::number(defaults.RefusalLinesPerSecond)});
  parser.addOption({"max-per-address",
                    QStringLiteral("Connections from one address; loopback is not counted "
                                   "(default %1).")
                        .arg(defaults.Limits.MaxConnectionsPerAddress),
                    "N", QString::number(defaults.Limits.MaxConnectionsPerAddress)});
  // The limit is in milliseconds but the option in whole seconds, so a default that is not a
  // multiple of 1000 would be cut down on its way through the command line.
  parser.addOption({"identify-timeout",
                    QStringLiteral("Seconds a client has to answer the server's question who it "
                                   "is (default %1).")
                        .arg(defaults.Limits.IdentifyTimeoutMs / 1000),
                    "SECONDS", QString::number(defaults.Limits.IdentifyTimeoutMs / 1000)});
  parser.addOption({"idle-timeout",
                    QStringLiteral("Seconds a client may send nothing before it is let go "
                                   "(default %1).")
                        .arg(defaults.Limits.IdleTimeoutMs / 1000),
                    "SECONDS", QString::number(defaults.Limits.IdleTimeoutMs / 1000)});
  parser.addOption({"max-queue-kb",
                    QStringLiteral("Unsent kilobytes held for one client; a client that reads "
                                   "slower is let go (default %1).")
                        .arg(defaults.MaxQueueBytes / 1024),
                    "KB", QString::number(defaults.MaxQueueBytes / 1024)});
  parser.addOption({"drain-timeout",
                    QStringLiteral("Seconds a client has to take what it is sent (default %1).")
                        .arg(defaults.DrainTimeoutMs / 1000),
                    "SECONDS", QString::number(defaults.DrainTimeoutMs / 1000)});
  parser.addOption({"map-refresh-ms",
                    "Milliseconds a changed map's whole-map reply may be reused, followed by the "
                    "cells merged since, before it is packed again (default 250).",
                    "MS", "250"});
  parser.addOption({"send-delay-ms",
                    QStringLiteral("Milliseconds what is sent to a player is gathered before it "
                                   "is written (default %1).")
                        .arg(defaults.SendDelayMs),
                    "MS", QString::number(defaults.SendDelayMs)});
  parser.addOption({"coalesce-ms",
                    QStringLiteral("Milliseconds within which what goes to one player is "
                                   "gathered into one write; 0 writes at once (default %1).")
                        .arg(defaults.CoalesceMs),
                    "MS", QString::number(defaults.CoalesceMs)});
  parser.addOption({"writer-threads",
                    QStringLiteral("Threads that write to many players at once (default %1).")
                        .arg(defaults.WriterThreads),
                    "N", QString::number(defaults.WriterThreads)});
  parser.addOption({"members-only",
                    "Only members' cells are stored and relayed; guests, and programs that "
                    "cannot prove membership, only read. Needs members (see \"members add\")."});
  parser.addOption(
      {"private", "Guests are refused once they have said who they are. Needs members."});
  parser.addOption({"server-name",
                    "An address (HOST:PORT) players name this server by, besides the address "
                    "their connection reaches; a member's proof names it. May be repeated.",
                    "HOST:PORT"});
  parser.addOption({"tls-cert",
                    "With --tls-key: players connect with TLS; FILE is the server's certificate "
                    "in PEM form (its chain may follow). Without both: plain TCP.",
                    "FILE"});
  parser.addOption({"tls-key",
                    "With --tls-cert: the certificate's private key in PEM form, without a pass "
                    "phrase.",
                    "FILE"});
  parser.addOption({"journal-days",
                    QStringLiteral("Days the journal of stored cells keeps them; older ones are "
                                   "let go at start and daily. 0 keeps all (default %1).")
                        .arg(defaults.JournalDays),
                    "DAYS", QString::number(defaults.JournalDays)});
  parser.setApplicationDescription(
      QStringLiteral(
          "Shares labyrinth, castle and forest maps between players.\n\n"
          "kronvel-mapserver members add NICK --data DIR   makes a member and prints his key once\n"
          "kronvel-mapserver members list --data DIR       lists the members\n"
          "kronvel-mapserver members remove NICK --data DIR\n"
          "kronvel-mapserver journal --data DIR [--nick N] [--since TIME] [--until TIME]\n"
          "        [--kind lab|castle|forest [--map M]] [--summary]\n"
          "    lists the stored cells, one a line, or with --summary how many each nick\n"
          "    stored on each map\n"
          "kronvel-mapserver revert --data DIR --nick N --since TIME [--until TIME]\n"
          "    gives every cell N changed in that time its value before his first change\n"
          "    in it, unless someone changed it later; on a running server through its\n"
          "    control socket, else in the map files. Journaled as \"revert:N\".\n"
          "TIME: %1.")
          .arg(QString::fromLatin1(kronvel::kJournalTimeForms)));
  // Ends the program itself for --help, --version and options it does not know, so what follows
  // sees only a command line that parsed.
  parser.process(application);

  kronvel::TMapServerOptions options;
  bool portOk = false;
  const uint port = parser.value("port").toUInt(&portOk);
  options.Listen = QHostAddress(parser.value("listen"));
  options.DataFolder = parser.value("data");
  // The upper bound is checked before the cast to 16 bits: 65536 would otherwise become 0, which
  // asks for any free port. A host name is refused too, because QHostAddress reads only numeric
  // addresses and is null for anything else.
  if (!portOk || port > 65535 || options.Listen.isNull() || options.DataFolder.isEmpty()) {
    std::cerr << "kronvel-mapserver: --data DIR is required; --port and --listen must be a port "
                 "and a numeric address\n";
    return 2;
  }
  options.Port = static_cast<quint16>(port);
  bool limitsOk = true;
  // Reads one option and checks it against an inclusive range. A bad value is reported and still
  // returned, with limitsOk cleared, so that one run names every wrong number. The results must
  // therefore not be acted on until limitsOk has been tested.
  auto number = [&](const char* name, qulonglong least, qulonglong most) {
    bool ok = false;
    const qulonglong value = parser.value(name).toULongLong(&ok);
    if (!ok || value < least || value > most) {
      std::cerr << "kronvel-mapserver: --" << name << " must be a number " << least << ".." << most
                << '\n';
      limitsOk = false;
    }
    return value;
  };
  options.MaxClients = number("max-clients", 1, 1'000'000);
  options.Limits.MaxConnectionsPerAddress = number("max-per-address", 1, 1'000'000);
  // The range is checked in seconds, before the conversion: at most 86,400 seconds, which is
  // 86,400,000 ms.
  options.Limits.IdentifyTimeoutMs =
      static_cast<std::int64_t>(number("identify-timeout", 1, 86'400)) * 1000;
  options.Limits.IdleTimeoutMs =
      static_cast<std::int64_t>(number("idle-timeout", 1, 86'400)) * 1000;
  // From 128 KB up to 1,048,576 KB, which is 1 GiB for one client.
  options.MaxQueueBytes = number("max-queue-kb", 128, 1'048'576) * 1024;
  // The shift is done in the 64-bit type that number returns; the largest value, 1,048,576 << 20,
  // is 2^40 bytes and would overflow 32 bits.
  options.MaxTotalQueueBytes = number("max-total-queue-mb", 1, 1'048'576) << 20;
  options.Limits.Ipv6PrefixBits = static_cast<int>(number("ipv6-prefix", 1, 128));
  options.Limits.ListIntervalMs = static_cast<std::int64_t>(number("list-interval-ms", 0, 600'000));
  options.Limits.RecordIntervalMs =
      static_cast<std::int64_t>(number("record-interval-ms", 0, 600'000));
  options.RefusalLinesPerSecond = number("refusal-lines", 1, 1'000'000);
  options.DrainTimeoutMs = static_cast<std::int64_t>(number("drain-timeout", 1, 86'400)) * 1000;
  options.Limits.ReplyRefreshMs = static_cast<std::int64_t>(number("map-refresh-ms", 0, 60'000));
  options.SendDelayMs = static_cast<int>(number("send-delay-ms", 0, 1000));
  options.CoalesceMs = static_cast<int>(number("coalesce-ms", 0, 1000));
  options.WriterThreads = static_cast<int>(number("writer-threads", 0, 64));
  options.JournalDays = static_cast<int>(number("journal-days", 0, 100'000));
  // The stricter option wins: with both --private and --members-only, guests are refused
  // altogether.
  if (parser.isSet("private"))
    options.Guests = kronvel::TGuestRights::None;
  else if (parser.isSet("members-only"))
    options.Guests = kronvel::TGuestRights::Read;
  // Either may be empty here. LoadTls checks that both or neither were given.
  options.TlsCertificateFile = parser.value("tls-cert");
  options.TlsKeyFile = parser.value("tls-key");
  for (const QString& name : parser.values("server-name"))
    options.ServerNames.push_back(name.toStdString());
  // Stops only after all the numbers were read, and before any of them is used.
  if (!limitsOk)
    return 2;
  // One descriptor for each client, and some for the server's own.
  const std::size_t openFiles = kronvel::RaiseOpenFileLimit();
  // Too low an open-file limit does not stop the server, it only lowers the client count. The
  // warning prints the requested count, so it has to come before the assignment.
  if (const std::size_t fit = kronvel::ClientsWithin(openFiles, options.MaxClients);
      fit < options.MaxClients) {
    std::cerr << "kronvel-mapserver: --max-clients " << options.MaxClients << " lowered to " << fit
              << ": the open-file limit is " << openFiles << " and "
              << kronvel::kReservedDescriptors << " are kept for the server's own use\n";
    options.MaxClients = fit;
  }

  // The options are passed by value: changing them here after this line no longer reaches the
  // server.
  kronvel::TMapServer server(options);
  if (kronvel::TStatus started = server.Start(); !started) {
    std::cerr << "kronvel-mapserver: " << started.Message() << '\n';
    return 1;
  }
  // Until the handlers are installed a stop signal has its default effect and simply ends the
  // process, so a start that takes long can still be interrupted.
  if (!WatchStopSignals(server)) {
    std::cerr << "kronvel-mapserver: cannot watch for stop signals\n";
    return 1;
  }
  // Connected in time even if a signal has already come: its byte waits in the socket pair, and
  // the notifier fires only once exec runs the event loop.
  QObject::connect(&server, &kronvel::TMapServer::finished, &application, &QCoreApplication::quit);
  // The port is asked of the server, not of the options, since with --port 0 the system picks it
  // during Start.
  std::cout << "kronvel-mapserver: listening on " << options.Listen.toString().toStdString() << ':'
            << server.Port() << std::endl;
  return application.exec();
}
