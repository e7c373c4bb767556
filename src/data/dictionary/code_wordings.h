// How windows and documents word coded values where the wording is not the text of the field's
// value list (dictionary.cpp): the longer texts of a printed document, a form's explained choices,
// a list's short words. Each wording is declared once here and read by every window and document
// that shows it; where a window shows the value list's own text it reads the dictionary instead.
#pragma once

#include "dictionary.h"

namespace kalvion::wordings {

// A kind of data-subject request (GGZAH:VRSTA, 10 to 80).
struct RequestKind
{
    int code;
    QString formText;     // its choice on the form, with the leading space
    QString tabText;      // its choice on the list's "po vrsti" tab, with the leading space
    QString listText;     // its word in the lists on screen and on paper ("vrstazah")
    QString documentText; // on the printed request
};
// The eight kinds, 10 to 80.
const QList<RequestKind>& requestKinds();

// The printed request's status (GGZAH:STATUSZAH).
const CodeTexts& requestStatusDocument();
// The printed incident record's level (GGINC:RAZINAINC), with what each level means.
const CodeTexts& incidentLevelDocument();
// The printed process sheet's compliance (GGPR:STATUSGDPR).
const CodeTexts& processComplianceDocument();
// The step form's compliance choices (GGKO:STATUSGDPR).
const CodeTexts& stepComplianceForm();
// The employee form's status choices (GGRAD:STATUSRAD).
const CodeTexts& employeeStatusForm();

} // namespace kalvion::wordings
