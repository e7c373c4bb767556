// Reading a password for kalvion-admin: from the terminal without echo, or one line of the
// standard input.
#pragma once

#include <QString>
#include <optional>

namespace kalvion::admin {

// Whether the standard input is a terminal.
bool inputIsTerminal();
// Shows `prompt` on the standard error stream and reads one line from the terminal with echo
// switched off; nothing at the end of the input.
std::optional<QString> readHidden(const QString& prompt);
// One line of the standard input (without its line end); nothing at the end of the input.
std::optional<QString> readLine();
// The operating system's account this process runs as ("ivana", or "ured\\ivana" on Windows);
// "uid 1000" when the account has no name.
QString operatingSystemAccount();

} // namespace kalvion::admin
