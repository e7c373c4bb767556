// The program's version and the build's identification, as every program of Kalvion shows them
// with --version.
#pragma once

#include <QString>

namespace kalvion {

// "1.02"
QString programVersion();
// The commit the build was made from ("1a2b3c4d5e", "…-dirty"), or what the builder named.
QString buildId();
// The line of --version: "kalvion-print 1.02 (izgradnja 1a2b3c4d5e)".
QString versionLine(const QString& program);

} // namespace kalvion
