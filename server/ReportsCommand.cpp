// The listing of reported questions.
//
//   Cells     a text on one line and cut to a width
//   Table     columns aligned: numbers to the right, texts to the left
//   Command   the zone, the bank, the store, the table
#include "server/ReportsCommand.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "platform/Text.h"
#include "server/OpenStore.h"

namespace server {

namespace {

// ---------------------------------------------------------------------------------------------
// Cells

// Wide enough to tell one question from another, narrow enough for a terminal's line.
constexpr std::size_t questionWidth = 60, answerWidth = 30;

// The text on one line (line breaks and tabs as spaces, other control characters dropped), at
// most `most` characters, the last of them "…" when it was cut.
std::string Cut(std::string_view text, std::size_t most) {
  std::string line;
  for (const char c : text) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  line = platform::WithoutControlCharacters(line);
  if (platform::CodePointCount(line) <= most) return line;
  std::size_t end = 0;
  for (std::size_t kept = 0; kept + 1 < most; ++kept)
    do ++end;
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80);
  return line.substr(0, end) + "…";
}

// ---------------------------------------------------------------------------------------------
// Table

struct Column {
  std::string title;
  bool right = false;  // numbers, aligned by their last digit
  std::vector<std::string> cells{};
};

// Two blanks between columns, none at a line's end.
std::string Aligned(const std::vector<Column>& columns) {
  std::vector<std::size_t> widths;
  for (const Column& column : columns) {
    std::size_t width = platform::CodePointCount(column.title);
    for (const std::string& cell : column.cells) width = std::max(width, platform::CodePointCount(cell));
    widths.push_back(width);
  }
  std::string table;
  const std::size_t rows = columns.front().cells.size();
  for (std::size_t row = 0; row <= rows; ++row) {
    std::string line;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string& cell = row == 0 ? columns[c].title : columns[c].cells[row - 1];
      const std::string padding(widths[c] - platform::CodePointCount(cell), ' ');
      if (c > 0) line += "  ";
      line += columns[c].right ? padding + cell : cell + (c + 1 < columns.size() ? padding : "");
    }
    while (line.ends_with(' ')) line.pop_back();  // an empty text in the last column
    table += line + "\n";
  }
  return table;
}

}  // namespace

std::string ReportsTable(const std::vector<ReportedQuestion>& questions, const PeriodCalendar& calendar,
                         const QuestionBank* bank) {
  std::vector<Column> columns = {{"bank", true}, {"kind"}, {"question", true}};
  for (const std::string_view reason : protocol::reportReasonNames) columns.push_back({std::string(reason), true});
  columns.push_back({"all", true});
  columns.push_back({"latest"});
  if (bank) {
    columns.push_back({"text"});
    columns.push_back({"answer"});
  }
  for (const ReportedQuestion& q : questions) {
    std::size_t c = 0;
    columns[c++].cells.push_back(std::to_string(q.bankVersion));
    columns[c++].cells.push_back(std::string(protocol::NameOf(q.kind)));
    columns[c++].cells.push_back(std::to_string(q.question));
    for (const std::int64_t count : q.reasons) columns[c++].cells.push_back(std::to_string(count));
    columns[c++].cells.push_back(std::to_string(q.Total()));
    columns[c++].cells.push_back(calendar.DateOf(q.latest));
    if (!bank) continue;
    std::optional<QuestionBank::Entry> entry;
    if (q.bankVersion == bank->Version()) entry = bank->Find(q.kind, q.question);
    columns[c++].cells.push_back(q.bankVersion != bank->Version() ? "(another version)"
                                 : entry                         ? Cut(entry->question, questionWidth)
                                                                 : "(not in the bank)");
    columns[c++].cells.push_back(entry ? Cut(entry->answer, answerWidth) : "");
  }
  return Aligned(columns);
}

// ---------------------------------------------------------------------------------------------
// Command

int ListReports(const Options& options, std::ostream& out, std::ostream& err) {
  const auto failed = [&](int status, const std::string& why) {
    err << "teleturniej-server: " << why << "\n";
    return status;
  };
  std::optional<PeriodCalendar> calendar;
  try {
    calendar.emplace(options.service.timeZone);
  } catch (const std::invalid_argument&) {
    return failed(2, "--time-zone " + options.service.timeZone + ": unknown time zone");
  }
  try {
    std::unique_ptr<QuestionBank> bank;
    if (!options.bank.empty()) bank = std::make_unique<QuestionBank>(options.bank);
    // A listing makes no store: a SQLite file that is not there is named, not made empty.
    if (options.store.starts_with("sqlite:") && !std::filesystem::exists(options.store.substr(7)))
      return failed(1, "no store at " + options.store.substr(7));
    const auto store = OpenStore(options.store);
    std::int64_t since = std::numeric_limits<std::int64_t>::min();
    std::string sinceText;
    if (const auto& day = options.since) {
      since = calendar->StartOf(static_cast<int>(day->year()), static_cast<int>(static_cast<unsigned>(day->month())),
                                static_cast<int>(static_cast<unsigned>(day->day())));
      sinceText = " since " + calendar->DateOf(since);
    }
    const std::vector<ReportedQuestion> questions = store->Reports(since);
    if (questions.empty()) {
      out << "No reports of questions" << sinceText << ".\n";
      return 0;
    }
    if (bank) out << "Texts and answers of the bank's version " << bank->Version() << " (" << options.bank.string() << ").\n\n";
    out << ReportsTable(questions, *calendar, bank.get());
    return 0;
  } catch (const std::exception& e) {
    return failed(1, e.what());
  }
}

}  // namespace server
