/*
 * Gives the build's version macros as strings, singly and in one line.
 */
#include "program_version.h"

#include "kalvion_build_id.h"

namespace kalvion {

QString programVersion()
{
    return QStringLiteral(KALVION_VERSION);
}

QString buildId()
{
    return QStringLiteral(KALVION_BUILD_ID);
}

QString versionLine(const QString& program)
{
    // One arg call fills all markers, so a %2 inside program stays as typed.
    return QStringLiteral("%1 %2 (izgradnja %3)").arg(program, programVersion(), buildId());
}

} // namespace kalvion
