// The risk register: BrowseGGRizik and UpdateGGRizik. Each risk is rated for danger and yearly
// probability; the form shows the two ratings as a marker on the coloured risk matrix
// (risk_matrix_widget.h, placed by data/rules/risk_matrix.h). Incidents choose their risk from this
// browse in select mode.
#pragma once

#include "windows/declarations.h"

namespace kalvion::risks {

BrowseDecl browseGGRizik();
FormDecl updateGGRizik();

} // namespace kalvion::risks
