/*
 * Lists the journal of a data folder, either row by row or summed up, narrowed by the options
 * given. The arguments become a filter first, and only then is the journal opened, so a mistyped
 * option is reported before any file is touched. Exit status 2 means the arguments were wrong, 1
 * that the journal is absent or could not be read, 0 that the listing is complete. Results go to
 * out and complaints to errors.
 */
#include "JournalCommand.h"

#include <cstdio>
#include <filesystem>

#include "CommandOptions.h"
#include "JournalTime.h"
#include "TJournalDatabase.h"
#include "map/CellBlock.h"

namespace kronvel {
namespace {

constexpr const char* kUsage =
    "usage: kronvel-mapserver journal --data DIR [--nick N] [--since TIME] [--until TIME]\n"
    "                                 [--kind lab|castle|forest [--map M]] [--summary]\n";

// The kind is the index, so the names must stay in the order of the TMapKind values.
const char* KindName(TMapKind kind) {
  static constexpr const char* kKinds[] = {"lab", "castle", "forest"};
  return kKinds[kind];
}

// Two lower-case digits for each byte of the cell's written form, so a cell always takes 2 *
// kCellBytes characters.
std::string Hex(const TMapCell& cell) {
  std::uint8_t bytes[kCellBytes];
  WriteCellBytes(bytes, cell);
  std::string text;
  char pair[3];
  for (const std::uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// Options left out stay empty in the filter. The first bad option ends the work with its own
// message.
TResult<TJournalFilter> FilterOf(const TCommandOptions& options) {
  TJournalFilter filter;
  filter.Nick = options.Value("--nick");
  const auto since = TimeOption(options, "--since");
  if (!since)
    return since.Error();
  const auto until = TimeOption(options, "--until");
  if (!until)
    return until.Error();
  filter.Since = *since;
  filter.Until = *until;
  const auto kind = KindOption(options);
  if (!kind)
    return kind.Error();
  filter.Kind = *kind;
  // A map number means something only within a kind, because the number of maps is asked for by
  // kind.
  if (const std::optional<std::string> map = options.Value("--map")) {
    if (!filter.Kind)
      return TError{"--map needs --kind"};
    const int count = TMapStore::MapCount(*filter.Kind);
    std::size_t used = 0;
    int number = -1;
    try {
      number = std::stoi(*map, &used);
    } catch (const std::exception&) {
      // stoi throws on text without a leading number and on one too large for int; number then
      // stays -1 and is refused below, even for an empty text, where used equals the size.
      used = 0;
    }
    // Comparing used with the length refuses trailing characters: "12x" reads as 12 but uses 2 of
    // 3.
    if (used != map->size() || number < 0 || number >= count)
      return TError{"--map must be 0.." + std::to_string(count - 1) + " for --kind " +
                    KindName(*filter.Kind)};
    filter.Map = number;
  }
  return filter;
}

void PrintRow(std::ostream& out, const TJournalRow& row) {
  const TStoredCell& cell = row.Cell;
  // An empty address is shown as "-" so that the field does not vanish from the line.
  out << FormatJournalTime(row.Time) << " \"" << row.Nick << "\" " << WriterName(row.Writer) << ' '
      << (row.Address.empty() ? std::string("-") : row.Address) << ' ' << KindName(cell.Kind) << ' '
      << cell.Map << " level " << cell.Level << " (" << cell.X << ", " << cell.Y << ") "
      << Hex(cell.Before) << " -> " << Hex(cell.After) << '\n';
}

void PrintSummary(std::ostream& out, const TJournalSummary& summary) {
  out << '"' << summary.Nick << "\" " << WriterName(summary.Writer) << ' ' << KindName(summary.Kind)
      << ' ' << summary.Map << ": " << summary.Cells << " cells, "
      << FormatJournalTime(summary.First) << " to " << FormatJournalTime(summary.Last) << '\n';
}

}  // namespace

int RunJournalCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& errors) {
  const auto options = ParseCommandOptions(
      arguments, {"--data", "--nick", "--since", "--until", "--kind", "--map"}, {"--summary"});
  // The message exists only when parsing failed; a parsed line without --data gets its own text.
  if (!options || !options->Value("--data")) {
    errors << "kronvel-mapserver: " << (options ? "--data DIR is required" : options.Message())
           << '\n'
           << kUsage;
    return 2;
  }
  const auto filter = FilterOf(*options);
  if (!filter) {
    errors << "kronvel-mapserver: " << filter.Message() << '\n';
    return 2;
  }
  const std::string path = JournalPath(*options->Value("--data"));
  std::error_code error;
  // With an error code the check does not throw; a path that cannot be examined is reported as no
  // journal too.
  if (!std::filesystem::is_regular_file(path, error)) {
    errors << "kronvel-mapserver: there is no journal \"" << path << "\"\n";
    return 1;
  }
  auto journal = TJournalDatabase::Open(path, false);
  if (!journal) {
    errors << "kronvel-mapserver: " << journal.Message() << '\n';
    return 1;
  }
  if (options->Flags.contains("--summary")) {
    const auto summaries = (*journal)->Summaries(*filter);
    if (!summaries) {
      errors << "kronvel-mapserver: " << summaries.Message() << '\n';
      return 1;
    }
    for (const TJournalSummary& summary : *summaries)
      PrintSummary(out, summary);
    return 0;
  }
  // Rows are printed as they are handed over, so output may already stand in out when the status
  // turns out bad.
  const TStatus listed =
      (*journal)->ForEachRow(*filter, [&](const TJournalRow& row) { PrintRow(out, row); });
  if (!listed) {
    errors << "kronvel-mapserver: " << listed.Message() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace kronvel
