// The rules of a data protection impact assessment (GGProcjena), each in one place:
// - the screening: obligatory ("obvezna") when any case of GDPR Art. 35(3) applies, the kind of
//   processing is on the supervisory authority's list, or two or more of the nine criteria of
//   the European Data Protection Board apply; recommended ("preporučena") with one criterion;
//   not required ("nije obvezna") with none, and then the assessment says why;
// - the residual risk: each risk of the process rated again after the measures; a risk not yet
//   rated again counts with its rating before the measures; the highest is the assessment's;
// - prior consultation (Art. 36): while the residual risk lies in the matrix's highest band and
//   no request has gone to AZOP, the status stays " U izradi" or becomes " Potrebno prethodno
//   savjetovanje"; AZOP answers within eight weeks (Art. 36(2));
// - the review (Art. 35(11)): by default one year after the decision.
// No widgets: the form, the document, the overview of obligations and the export all ask here.
#pragma once

#include "../dictionary/dictionary.h"
#include "../records/record.h"
#include "risk_matrix.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kalvion::assessment {

// GGPU:STATUSPU
inline constexpr quint8 InProgress = 10;   // " U izradi"
inline constexpr quint8 Completed = 20;    // " Dovršena"
inline constexpr quint8 Consultation = 30; // " Potrebno prethodno savjetovanje"
inline constexpr quint8 Accepted = 40;     // " Prihvaćena"

// Completed or accepted: the assessment is done.
bool isFinished(quint8 status);

// ---------------------------------------------------------------------------------------------
// Screening

enum class ItemKind {
    Case,          // Art. 35(3)
    Criterion,     // the nine criteria
    AuthorityList, // "Vrsta obrade je na popisu nadzornog tijela"
};

struct ScreeningItem
{
    U8Field field;
    ItemKind kind;
    QString text() const; // the field's prompt without the check box's " ?"
};

// The thirteen boxes in the order the form and the document show them.
const QList<ScreeningItem>& screeningItems();

enum class Need { Obligatory, Recommended, NotRequired };

struct Screening
{
    int cases = 0;
    int criteria = 0;
    bool onAuthorityList = false;
};

Need needOf(const Screening& s);
// The screening of the boxes for which `ticked` holds (a form's boxes before they are stored).
Screening screeningWhere(const std::function<bool(const ScreeningItem&)>& ticked);
// The ticked boxes of a GGProcjena record.
Screening screeningOf(const Record& assessment);
inline Need needOf(const Record& assessment)
{
    return needOf(screeningOf(assessment));
}
// "obvezna", "preporučena", "nije obvezna".
QString needText(Need need);

// ---------------------------------------------------------------------------------------------
// Risks

struct Rating
{
    int danger = 0;
    int probability = 0;
};

struct RiskRatings
{
    quint32 risk = 0; // GGR:BROJRIZ
    Rating before;    // GGR:OPASNOST, GGR:VJEROJATNOST
    Rating after;     // GGPUR:OPASNOST, GGPUR:VJEROJATNOST; 0 while not rated again
    // The rating that counts after the measures: `after` once rated, else `before`.
    Rating residual() const;
};

// The highest of the ratings (by the matrix's class, then danger, then probability); nullopt
// when none is rated.
std::optional<Rating> highest(const QList<Rating>& ratings);
// The assessment's residual risk: the highest residual rating of its risks.
std::optional<Rating> residualRisk(const QList<RiskRatings>& risks);
// The residual risk lies in the matrix's highest band.
bool inHighestBand(const std::optional<Rating>& rating);

// ---------------------------------------------------------------------------------------------
// Prior consultation and review

inline constexpr int ConsultationAnswerDays = 56; // eight weeks

// Whether `status` may be stored: while the residual risk is in the highest band and no request
// has gone to AZOP, only " U izradi" and " Potrebno prethodno savjetovanje".
bool statusAllowed(quint8 status, bool highestBand, qint32 requestDate);
// The day AZOP's answer is due; 0 when no request went or the answer has come.
qint32 consultationDue(qint32 requestDate, qint32 answerDate);
// The default review date: one year after the decision (29 February -> 28 February); 0 without
// a decision.
qint32 defaultReview(qint32 decisionDate);

} // namespace kalvion::assessment
