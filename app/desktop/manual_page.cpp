/*
 * Builds a manual page as one roff string: fixed sections written here, with an OPTIONS section
 * generated from the CLI11 app's own options. Text taken from the app or its version goes through
 * Roff, while the literals already carry their escapes and go out unchanged. Nothing is written to
 * disk; the caller gets the string.
 */
#include "app/desktop/manual_page.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace Tillwright::Desktop {

namespace {

// Plain text as roff: backslashes kept, hyphens as minus signs (option names stay
// searchable and copyable), and no line that starts like a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // Runs after the escaping, so the backslash added here is not itself turned into "\e". The
  // zero-width "\&" hides a leading dot or quote: ".5" becomes "\&.5".
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// The option's argument as `--help` names it: DIR, FILE, N, or [DIR] when it may be left out.
std::string Argument(const CLI::Option& opt) {
  // A flag takes no items, so it gets an empty string and the caller prints no argument for it.
  if (opt.get_items_expected_max() == 0) return "";
  // The name only: CLI11 appends its checks' descriptions after a colon.
  std::string type = opt.get_type_name().substr(0, opt.get_type_name().find(':'));
  if (type.empty()) type = "VALUE";
  // The leading space belongs to the result: it separates the argument from the names printed just
  // before it.
  return opt.get_expected_min() == 0 ? " [" + type + "]" : " " + type;
}

// "Tillwright Farm: a calm farm game..." gives "a calm farm game...".
std::string Summary(std::string text) {
  // Only the first ": " counts, and text without one is kept whole.
  if (auto colon = text.find(": "); colon != std::string::npos) text = text.substr(colon + 2);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Already roff, and streamed without Roff, which would turn "\fB" into "\efB". A new paragraph
// must bring its own escapes and not begin with a dot or an apostrophe.
const char* const kDescription[] = {
    "Tillwright Farm is a calm, single-player farm game. In the field, a chain of small grid levels, "
    "you buy boxes with suns, open them into workers, drag the workers next to crops, stone and wood, "
    "tap the harvest, merge workers into stronger ones and reach each level's goal. On the farm you buy "
    "and re-skin buildings that run timed production.",
    "Started without options it opens the game window. The mouse is your finger: click to tap, hold and "
    "drag to move workers. The game saves itself as it goes; close the window to quit.",
    "The headless driver (\\fB\\-\\-headless\\fR) runs the same game without a window, read from commands "
    "one per line, each answered with one line of JSON; the README describes them."};

}  // namespace

std::string ManualPage(const CLI::App& app, const std::string& version) {
  std::ostringstream man;
  // Summary cuts the plain text first and Roff escapes what is left.
  man << ".TH TILLWRIGHT\\-FARM 6 \"\" \"Tillwright Farm " << Roff(version) << "\" \"Games\"\n"
      << ".SH NAME\n"
      << "tillwright\\-farm \\- " << Roff(Summary(app.get_description())) << "\n"
      << ".SH SYNOPSIS\n"
      << ".B tillwright\\-farm\n"
      << "[\\fIOPTION\\fR]...\n"
      << ".SH DESCRIPTION\n";
  for (const char* paragraph : kDescription) man << ".PP\n" << paragraph << "\n";
  man << ".SH OPTIONS\n";
  for (const CLI::Option* opt : app.get_options()) {
    if (opt->get_group().empty() || opt->get_name().empty()) continue;  // hidden: build tools
    // Short names come before long ones, and a comma is added only once something precedes it: h
    // and help give "\-h, \-\-help".
    std::string names;
    for (const auto& n : opt->get_snames()) names += std::string(names.empty() ? "" : ", ") + "\\-" + Roff(n);
    for (const auto& n : opt->get_lnames()) names += std::string(names.empty() ? "" : ", ") + "\\-\\-" + Roff(n);
    std::string arg = Argument(*opt);
    // .TP takes the whole next line as the tag, so names and argument stay on one line and the
    // description starts after the line break.
    man << ".TP\n\\fB" << names << "\\fR";
    if (!arg.empty()) man << "\\fI" << Roff(arg) << "\\fR";
    man << "\n" << Roff(opt->get_description()) << "\n";
  }
  // From here on the text is fixed: unlike the options, a change to folders, variables or exit
  // codes has to be made here by hand. In the last example "\en" prints as "\n", which the
  // reader's printf turns into line breaks.
  man << ".SH FILES\n"
      << ".TP\n\\fI$XDG_DATA_HOME/Tillwright/Farm/\\fR (else \\fI~/.local/share/Tillwright/Farm/\\fR)\n"
      << "The player's data folder unless \\fB\\-\\-data\\-dir\\fR names another: the save "
         "\\fIsaveData.game\\fR and \\fIanalytics.jsonl\\fR. Removing the package leaves it; delete the "
         "folder to start afresh.\n"
      << ".TP\n\\fI/usr/share/tillwright\\-farm/content/\\fR\n"
      << "The content pack the game reads: levels, texts, looks and icons (for another installation "
         "prefix, \\fIshare/tillwright\\-farm/content\\fR beside the binary's folder).\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n\\fBXDG_DATA_HOME\\fR\nWhere the data folder lives (see FILES).\n"
      << ".TP\n\\fBLC_ALL\\fR, \\fBLC_MESSAGES\\fR, \\fBLANG\\fR\n"
      << "The first one set chooses the language when \\fB\\-\\-lang\\fR is not given; English when it "
         "names none the game has.\n"
      << ".SH EXIT STATUS\n"
      << "0 when the game ends normally or a check passes; 1 on an error, a fault in the content pack "
         "(\\fB\\-\\-check\\-content\\fR) or a level the bot did not win (\\fB\\-\\-autoplay\\fR).\n"
      << ".SH EXAMPLES\n"
      << ".TP\n\\fBtillwright\\-farm \\-\\-lang de\\fR\nPlay in German.\n"
      << ".TP\n\\fBprintf 'frames 60\\enstate\\enquit\\en' | tillwright\\-farm \\-\\-headless \\-\\-data\\-dir "
         "/tmp/tw\\fR\nRun one second of the game without a window and print its state.\n";
  return man.str();
}

}  // namespace Tillwright::Desktop
