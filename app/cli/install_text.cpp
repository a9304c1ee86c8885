#include "cli/install_text.h"

#include "cli/problem_line.h"
#include "platform/json_text.h"

namespace korvane::cli {

namespace {

using install::Action;
using install::PlanItem;
using Outcome = install::UninstallStep::Outcome;

std::string Line(std::string_view word, const std::string& path, const std::string& rest) {
  std::string line = "  " + std::string(word);
  line.resize(12, ' ');
  return line + TerminalPath(path) + TerminalPath(rest) + "\n";
}

std::string Target(const PlanItem& item) { return item.place.folder + "/" + item.place.name; }

// The reason or remark after the file's place, for the actions that have one.
std::string Remark(const PlanItem& item) {
  switch (item.action) {
    case Action::kInstall:
      return "";
    case Action::kReplace:
      return " (the old file is kept as " + item.place.folder + "/" + item.backup + ")";
    case Action::kSame:
      return item.why.empty() ? " (already there)" : " (" + item.why + ")";
    case Action::kStock:
      return ": a package the game ships; never replaced";
    case Action::kNotGameFile:
      return ": not a file the game uses";
    default:
      return ": " + item.why;
  }
}

std::string ItemLine(const PlanItem& item) {
  // A file that has no place is named as its source names it.
  const bool placed = !item.place.folder.empty() && item.action != Action::kUnread;
  return Line(install::ActionWord(item.action), placed ? Target(item) : item.member, Remark(item));
}

const char* OutcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRemoved:
      return "removed";
    case Outcome::kRestored:
      return "restored";
    case Outcome::kGone:
      return "gone";
    case Outcome::kChanged:
      return "changed";
    case Outcome::kRefused:
      return "refused";
  }
  return "";
}

}  // namespace

std::string PlanText(const std::vector<install::SourcePlan>& plan) {
  std::string text;
  for (const install::SourcePlan& source : plan) {
    text += TerminalPath(source.path) + ":\n";
    for (const PlanItem& item : source.items) text += ItemLine(item);
    if (!source.error.empty()) text += Line("error", source.error, "");
  }
  return text;
}

std::string UninstallText(const std::vector<install::UninstallStep>& steps) {
  std::string text;
  for (const install::UninstallStep& step : steps) {
    std::string rest = step.why.empty() ? "" : ": " + step.why;
    if (step.outcome == Outcome::kRestored) rest = " (the file it had replaced is back)";
    if (step.outcome == Outcome::kGone && step.why.empty()) rest = " (no longer there)";
    text += Line(OutcomeWord(step.outcome), step.path, rest);
  }
  return text;
}

void ReportUninstallProblems(const std::string& root,
                             const std::vector<install::UninstallStep>& steps) {
  for (const install::UninstallStep& step : steps) {
    if (!step.why.empty()) ReportProblem(root + step.path, step.why);
  }
}

}  // namespace korvane::cli
