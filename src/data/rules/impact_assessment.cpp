/*
 * Turns ticked screening boxes into a verdict on whether an assessment is needed, and the ratings
 * of risks into one residual rating. A single item list drives the counting, whether the ticks
 * come from a record or from a callback. The top residual rating goes through inHighestBand(),
 * which gives the kind of flag statusAllowed() takes to hold back a status until a request date is
 * set.
 */
#include "impact_assessment.h"

#include "../values/dates.h"

#include <tuple>

namespace kalvion::assessment {

namespace {
constexpr quint8 Ticked = 1;
} // namespace

bool isFinished(quint8 status)
{
    return status == Completed || status == Accepted;
}

QString ScreeningItem::text() const
{
    QString t = tableDef(field.table).fields.at(field.index).prompt;
    if (t.endsWith(QLatin1Char('?')))
        t.chop(1);
    return t.trimmed();
}

// Built on the first call and shared afterwards. A box missing from this list has no effect on the
// verdict, and an item's kind decides how it weighs.
const QList<ScreeningItem>& screeningItems()
{
    static const QList<ScreeningItem> items{
        {GGPU::CPROFILIRANJE, ItemKind::Case},  {GGPU::CPOSEBNI, ItemKind::Case},
        {GGPU::CPRACENJE, ItemKind::Case},      {GGPU::KBODOVANJE, ItemKind::Criterion},
        {GGPU::KODLUKE, ItemKind::Criterion},   {GGPU::KPRACENJE, ItemKind::Criterion},
        {GGPU::KOSJETLJIVI, ItemKind::Criterion}, {GGPU::KOPSEG, ItemKind::Criterion},
        {GGPU::KPOVEZIVANJE, ItemKind::Criterion}, {GGPU::KRANJIVI, ItemKind::Criterion},
        {GGPU::KINOVACIJE, ItemKind::Criterion}, {GGPU::KPREPREKA, ItemKind::Criterion},
        {GGPU::POPISAZOP, ItemKind::AuthorityList},
    };
    return items;
}

Need needOf(const Screening& s)
{
    // One case or the authority list is enough alone, while criteria need two: a single criterion
    // only recommends, and two oblige.
    if (s.cases > 0 || s.onAuthorityList || s.criteria >= 2)
        return Need::Obligatory;
    return s.criteria == 1 ? Need::Recommended : Need::NotRequired;
}

Screening screeningOf(const Record& r)
{
    return screeningWhere([&r](const ScreeningItem& item) { return r.get(item.field) == Ticked; });
}

Screening screeningWhere(const std::function<bool(const ScreeningItem&)>& ticked)
{
    Screening s;
    for (const ScreeningItem& item : screeningItems()) {
        if (!ticked(item))
            continue;
        switch (item.kind) {
        case ItemKind::Case:
            ++s.cases;
            break;
        case ItemKind::Criterion:
            ++s.criteria;
            break;
        case ItemKind::AuthorityList:
            s.onAuthorityList = true;
            break;
        }
    }
    return s;
}

QString needText(Need need)
{
    switch (need) {
    case Need::Obligatory:
        return QStringLiteral("obvezna");
    case Need::Recommended:
        return QStringLiteral("preporučena");
    case Need::NotRequired:
        return QStringLiteral("nije obvezna");
    }
    return {};
}

Rating RiskRatings::residual() const
{
    // The later rating counts only once it is fully rated; until then the earlier one stands, so a
    // half-filled entry cannot lower the risk.
    return riskmatrix::isRated(after.danger, after.probability) ? after : before;
}

std::optional<Rating> highest(const QList<Rating>& ratings)
{
    std::optional<Rating> top;
    auto rank = [](const Rating& r) {
        // Compares class first, then danger, then probability: within one class, danger 4 with
        // probability 2 outranks 2 with 4. The class is dereferenced unchecked, so only rated
        // entries may be passed in.
        return std::make_tuple(int(*riskmatrix::classOf(r.danger, r.probability)), r.danger, r.probability);
    };
    for (const Rating& r : ratings) {
        if (!riskmatrix::isRated(r.danger, r.probability))
            continue;
        // The strict comparison keeps the first of equal ratings. If nothing is rated, `top` stays
        // empty.
        if (!top || rank(r) > rank(*top))
            top = r;
    }
    return top;
}

std::optional<Rating> residualRisk(const QList<RiskRatings>& risks)
{
    QList<Rating> ratings;
    for (const RiskRatings& r : risks)
        ratings.append(r.residual());
    return highest(ratings);
}

bool inHighestBand(const std::optional<Rating>& rating)
{
    return rating && riskmatrix::classOf(rating->danger, rating->probability) == riskmatrix::CellClass::Purple;
}

bool statusAllowed(quint8 status, bool highestBand, qint32 requestDate)
{
    // The limit applies only in the highest band without a request date; then just the two
    // statuses below are left, so the assessment cannot be finished.
    if (!highestBand || requestDate > 0)
        return true;
    return status == InProgress || status == Consultation;
}

qint32 consultationDue(qint32 requestDate, qint32 answerDate)
{
    // Runs only while the answer is outstanding; an answer date ends it.
    return requestDate > 0 && answerDate == 0 ? requestDate + ConsultationAnswerDays : 0;
}

qint32 defaultReview(qint32 decisionDate)
{
    const QDate d = dates::toDate(decisionDate);
    // addYears() moves 29 February to the 28th in a common year, and an invalid decision date
    // gives 0.
    return d.isValid() ? dates::fromDate(d.addYears(1)) : 0;
}

} // namespace kalvion::assessment
