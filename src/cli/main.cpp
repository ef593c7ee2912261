// takeoff-cli: the headless companion of the desktop program.
#include <cstring>
#include <exception>
#include <iostream>

#include "cli/cli_support.h"

namespace {

// The only help text: printed to standard output for help or --help, and to standard error after a
// missing, unknown or badly used command. Each entry gives a command's arguments, what it prints
// and its exit statuses. Those statuses come from the Run functions and from main below: 0 for
// success, 1 for a failure the command reported or an uncaught exception, 2 for any UsageError;
// session adds 3. A command added to the dispatch below has to be described here too, or help will
// not show it.
const char* kUsage =
    "usage: takeoff-cli COMMAND [ARGS...]\n"
    "\n"
    "Arguments and output are UTF-8.\n"
    "\n"
    "  eval [--var NAME=VALUE]... [--opening NAME=S,H,W1,W2,L]... [--json] [FORMULA...]\n"
    "      Evaluates each formula as a calculation record is computed: references are\n"
    "      replaced by the values given, then the formula is evaluated. Without FORMULA,\n"
    "      one formula per line is read from standard input. Prints one line per\n"
    "      formula: the value, or 'error: ' and the message; with --json one object\n"
    "      per line (formula, ok, value, text, kind, name, message).\n"
    "      Exit status 0 when every formula evaluated, 1 otherwise.\n"
    "\n"
    "  text ROUTINE ARGS...\n"
    "      One call of a formula text routine, its result on one line:\n"
    "        UnitClass U | UnitScale U | WrapSigned V | NextName NAME PREFIX\n"
    "        QuoteDouble T | FormatNumberText NUMBER\n"
    "        AnnotationText TU TH AX1 AX2 AX3 AX4 BDSZS | AnnotationTag (same)\n"
    "        ConvertToQuotaUnit DANW DW BDS   (prints the new BDS, then the new DW)\n"
    "        FillTemplate TEMPLATE [--labels] (--param LABEL VALUE)...\n"
    "      A failing routine prints 'error: ' and the message; exit status 1.\n"
    "\n"
    "  table dump FILE\n"
    "      Prints a table file as one JSON document: its fields (name, type, size,\n"
    "      required, default, label, writeLimit), autoCounter and rows (one object per\n"
    "      row, field name to value; decimals as text with their places, blobs in hex,\n"
    "      null for an empty field). A missing or damaged file prints 'error: ' and\n"
    "      the message; exit status 1.\n"
    "\n"
    "  export-json FILE.mfz\n"
    "      Prints a project file as one JSON document: properties (six strings),\n"
    "      keyCounter, version and the stored rows of nodes, records, openings,\n"
    "      placements and variables (field name to value, as table dump shows them).\n"
    "      A damaged file or a version this program does not open prints 'error: '\n"
    "      and the message; exit status 1.\n"
    "\n"
    "  import-json IN.json OUT.mfz\n"
    "      Writes the project such a document describes to OUT.mfz; fields a row leaves\n"
    "      out take their defaults. A value its field cannot hold, a wrong type or an\n"
    "      unknown field prints 'error: ' with table, row and field; nothing is written,\n"
    "      exit status 1.\n"
    "\n"
    "  records FILE.mfz\n"
    "      Opens the project as the program does (records computed) and prints one\n"
    "      JSON document: the nodes in tree order with key, name, kind, num, path\n"
    "      (names joined with →) and their records in Id order (Id, DM, Name, DW,\n"
    "      BDS, Val, ifER, MemStr). A file that cannot be opened prints 'error: '.\n"
    "\n"
    "  summary FILE.mfz [--node PATH] [--by-child] [--details] [--expand-values]\n"
    "          [--math-signs]\n"
    "      Opens the project as the program does and sums the root, or the node whose\n"
    "      names from the first level down are PATH (joined by →). Prints one JSON\n"
    "      document: the header texts NodeName, path and NodeCont, GroupByChild, the\n"
    "      total rows (per quota item; with --by-child per direct child, ordered by\n"
    "      child) and with --details the detail rows, one per counted record, their\n"
    "      formulas shown with x and / signs (--math-signs) and with the values of\n"
    "      variables and openings written after their names (--expand-values).\n"
    "      Decimals are text with 4 places. A file that cannot be opened or a path\n"
    "      that names no node prints 'error: '; exit status 1.\n"
    "\n"
    "  report FILE.mfz [--node PATH] [--format 1|2|3] [--summary] [--detail]\n"
    "         [--variables] [--no-subtotals] [--expand-values] [--math-signs]\n"
    "         [--spacing N] [--font-size PT] (--html OUT | --text OUT)\n"
    "      The print window's reports of the root or the node PATH (without a report\n"
    "      option the summary alone), laid out with fixed text metrics and written as\n"
    "      HTML or plain text (UTF-8); prints the number of pages.\n"
    "\n"
    "  export FILE.mfz [--node PATH] [--format 1|2|3] [--summary] [--detail]\n"
    "         [--variables] [--expand-values] [--math-signs] (--xlsx OUT | --dat OUT)\n"
    "      The print window's exports of the root or the node PATH: the workbook of the\n"
    "      chosen tables (without a table option the summary alone) or the budgeting\n"
    "      data file of the totals, in output format 1 (by item), 2 (by child) or 3\n"
    "      (node by node). Prints the program's closing message; a failure prints\n"
    "      'error: ' and its message, exit status 1.\n"
    "\n"
    "  session [--program-folder DIR] [SCRIPT]\n"
    "      Runs the main window headless, started as the desktop program starts, and\n"
    "      drives it with a script (from SCRIPT or standard input; the language is in\n"
    "      README.md). Every question, dialog and window the program shows is written\n"
    "      as one JSON line; answers come from the script. The program folder is DIR,\n"
    "      or a fresh temporary folder. Exit status 0 at the script's end, 2 for a\n"
    "      malformed line, 3 for a dialog the script left unanswered.\n"
    "\n"
    "  quota dump FILE.dek\n"
    "      Prints a quota library as one JSON document: LastItemId, LastOwnItemId,\n"
    "      kept (the two kept header bytes in hex), QuotaTypeMark and items (parent,\n"
    "      id, deNumber, fxname, danw, danj), one item per line.\n"
    "\n"
    "  quota build IN.json|IN.csv OUT.dek\n"
    "      Writes the quota library of a price list: such a JSON document, or a CSV\n"
    "      table (level,code,name,unit,price; the layout is in README.md). JSON or CSV\n"
    "      by the extension, else by the content. Every refused row is printed on\n"
    "      standard error with its line ('error: ' and the reason); nothing is\n"
    "      written then, exit status 1.\n"
    "\n"
    "  quota search FILE.dek PATTERN\n"
    "      Prints the items the quick search lists for PATTERN (code or pinyin\n"
    "      initials from the start, '?' for any one character), one per line:\n"
    "      code/name[price元/unit].\n"
    "      A damaged library prints 'error: ' and the program's message on standard\n"
    "      error; exit status 1.\n"
    "\n"
    "  library dump FILE.gsk|FILE.mck|FILE.tgs\n"
    "      Prints a formula library (or a template export file) as one JSON document:\n"
    "      groups (libraries only) and templates (tabName, picName, picid; deTypes,\n"
    "      deDMs, vals, BDSs, fjBDSName as arrays of lines; pic the shape: lines,\n"
    "      arcs and dimensions, or null). A damaged file prints 'error: '; exit 1.\n"
    "\n"
    "  library build IN.json OUT.gsk|OUT.mck|OUT.tgs\n"
    "      Writes the library such a document describes, its templates ordered by\n"
    "      tabName and picName; OUT.tgs writes the one template of the document.\n"
    "      Every refusal (a text the code page lacks, a field too long, a shape that\n"
    "      cannot be stored, a wrong type) is printed on standard error with its\n"
    "      template and field; nothing is written then, exit status 1.\n"
    "\n"
    "  --help   this text\n"
    "\n"
    "Exit status 2: bad usage.\n";

}  // namespace

namespace takeoff::cli {
}

int main(int argc, char** argv) {
  // With no command there is nothing to dispatch: the usage goes to standard error with status 2,
  // as for any bad usage, not to standard output as for an explicit help request.
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  // argv[1] names the command, and each Run function gets only the arguments after it. For
  // example, "takeoff-cli quota dump a.dek" calls RunQuota with argc 2 and argv starting at
  // "dump", so the command's own argv[0] is its first argument.
  const char* command = argv[1];
  try {
    // help and --help are the only requests that print the usage on standard output and return 0.
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "help") == 0) {
      std::cout << kUsage;
      return 0;
    }
    // Commands are matched by exact, case-sensitive comparison in this order, and the first match
    // returns its command's status unchanged; a status a command returns itself is never rewritten
    // here.
    if (std::strcmp(command, "eval") == 0) return takeoff::cli::RunEval(argc - 2, argv + 2);
    if (std::strcmp(command, "text") == 0) return takeoff::cli::RunText(argc - 2, argv + 2);
    if (std::strcmp(command, "table") == 0) return takeoff::cli::RunTable(argc - 2, argv + 2);
    if (std::strcmp(command, "records") == 0) return takeoff::cli::RunRecords(argc - 2, argv + 2);
    if (std::strcmp(command, "export-json") == 0) return takeoff::cli::RunExportJson(argc - 2, argv + 2);
    if (std::strcmp(command, "import-json") == 0) return takeoff::cli::RunImportJson(argc - 2, argv + 2);
    if (std::strcmp(command, "session") == 0) return takeoff::cli::RunSession(argc - 2, argv + 2);
    if (std::strcmp(command, "quota") == 0) return takeoff::cli::RunQuota(argc - 2, argv + 2);
    if (std::strcmp(command, "library") == 0) return takeoff::cli::RunLibrary(argc - 2, argv + 2);
    if (std::strcmp(command, "summary") == 0) return takeoff::cli::RunSummary(argc - 2, argv + 2);
    if (std::strcmp(command, "export") == 0) return takeoff::cli::RunExport(argc - 2, argv + 2);
    if (std::strcmp(command, "report") == 0) return takeoff::cli::RunReport(argc - 2, argv + 2);
    // An unrecognised command counts as bad usage, so it reaches the handler below and is followed
    // by the full usage text.
    throw takeoff::cli::UsageError(std::string("unknown command: ") + command);
  } catch (const takeoff::cli::UsageError& e) {
    // The message, a blank line and the full usage all go to standard error, so standard output
    // stays empty for scripts that read it.
    std::cerr << "takeoff-cli: " << e.what() << "\n\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "takeoff-cli: " << e.what() << "\n";
    return 1;
  }
}
