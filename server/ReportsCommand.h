#pragma once
// `teleturniej-server reports`: the questions players reported, read from the store, as a table
// for whoever keeps the question bank.
#include <iosfwd>
#include <string>
#include <vector>

#include "server/Options.h"
#include "server/Periods.h"
#include "server/QuestionBank.h"
#include "server/Store.h"

namespace server {

// A row per question, in their order, aligned in plain text: bank's version, kind, id, a count
// per reason, all of them, the day of the latest (in the calendar's zone). With a bank, the rows
// of its version also show the question's text and right answer, cut to a readable width.
std::string ReportsTable(const std::vector<ReportedQuestion>& questions, const PeriodCalendar& calendar,
                         const QuestionBank* bank = nullptr);

// Runs the command: the table on `out`, or a line saying there are no reports, and 0; a time
// zone it does not know 2, a store or bank it cannot read 1, with the reason on `err`.
int ListReports(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace server
