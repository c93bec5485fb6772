// Hands a print job to the system's spooler. The spooler command is one program, run with an
// argument vector and never through a shell, the job on its standard input (no file holds
// it). The environment variable QUILLORA_LP, else the user default "QLPrintCommand", names
// another program, so tests print to a fake printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class NSData;

namespace ql {

// The spooler program: QUILLORA_LP, else the user default "QLPrintCommand", else "lp".
std::string printCommand();
// The arguments after the program: "-d destination" when one is named, "-n copies" when more
// than one (capped at 999).
std::vector<std::string> printCommandArguments(std::string_view destination, int copies);
// Runs the spooler with the job; answers whether it took it (exit status 0). Failures are
// logged with the command and the reason (with what the spooler said on its standard error),
// which also goes to failure when given.
bool spoolPrintJob(const NSData& postScript, std::string_view destination, int copies, std::string* failure = nullptr);
// The printers the spooler knows ("lpstat -e"); empty when it cannot tell.
std::vector<std::string> printerNames();

} // namespace ql
