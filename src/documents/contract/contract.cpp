/*
 * Prints a contract or its annex from a hash that is filled once and then only read.
 * Contract::init fetches the contract, adds the composed paragraphs under plain keys, then fetches
 * the organisation for the client's paragraph. The opening is printed per record and the articles
 * and signatures at the end of the pass, so init has to come first. The layout finds the values by
 * key, so both sides have to use the same names.
 */
#include "contract.h"

#include "data/records/context.h"
#include "documents/engine/page_frame.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace contract {

namespace {

const FontSpec Body{QStringLiteral("Arial CE"), 10};
constexpr Mils BandWidth = 7740;
constexpr Mils TextX = 500;
constexpr Mils TextWidth = 6927;
constexpr int Signatures = 1; // keep group of both parties' labels and lines

void addHeading(Band& band, Mils y, const QString& title)
{
    band.add(ReportControl::text(QRect(10, y, 7729, 0), title).bold().centre());
}

// An article: its heading and its text, planned down to `bottom` (the next heading).
void addArticle(Band& band, Mils headingY, Mils textY, Mils bottom, const QString& title, const QString& value)
{
    addHeading(band, headingY, title);
    band.add(ReportControl::textBlock(QRect(TextX, textY, TextWidth, bottom - textY), value));
}

class Contract : public Document
{
public:
    // Qualified, because a bare layout() here would name this method and call itself without end.
    ReportLayout layout() const override { return contract::layout(); }

    bool init(DocumentRun& run) override
    {
        const quint32 number = run.number(QStringLiteral("IspisBrojUGO"));
        // All that is needed from this reference goes into m_values before the organisation is
        // fetched; a new value from the contract belongs above that call too.
        const Record& c = run.fetchByNumber(GGUGO::KBROJUGO, number);
        m_values = recordValues(c);
        m_values.insert(QStringLiteral("IZVRSITELJ"), processor(c));
        m_values.insert(QStringLiteral("VRSTA"), title(c.get(GGUGO::VRSTA)));
        m_values.insert(QStringLiteral("CLANAK3"), article3());
        m_values.insert(QStringLiteral("CLANAK6"), article6());
        // The client is the program's own organisation.
        const Record& o = run.fetchOwnOrganisation();
        m_values.insert(QStringLiteral("NARUCITELJ"), client(o));
        return true;
    }

    // The opening, once per organisation record of the pass.
    void record(DocumentRun& run) override { run.print(QStringLiteral("DETAIL"), m_values); }

    void endOfPass(DocumentRun& run) override
    {
        run.print(QStringLiteral("UGOVOR"), m_values);
        run.print(QStringLiteral("CLANCI"), m_values);
    }

private:
    QVariantHash m_values;
};

} // namespace

ReportLayout layout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    // Down to the footer, so that no article runs into it.
    layout.body = QRect(250, 604, 7750, 11021 - 604);
    applyDocumentFrame(layout);
    // This document's header is only the rule.
    layout.header.controls = {ReportControl::hline(21, 94, 7677, 10)};

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {BandWidth, 1948};
    d.font = Body;
    // The party paragraphs can hold up to 3000 characters and may grow. The gap to the next row,
    // 271 to 292, is smaller than MinimumGap, so flowBand takes nothing from it and that row moves
    // down by the whole growth.
    d.add(ReportControl::textBlock(QRect(TextX, 31, TextWidth, 240), QStringLiteral("NARUCITELJ")));
    d.add(ReportControl::text(QRect(3844, 292, 0, 0), QStringLiteral("i")));
    d.add(ReportControl::textBlock(QRect(TextX, 521, TextWidth, 290), QStringLiteral("IZVRSITELJ")));
    d.add(ReportControl::text(QRect(500, 833, 0, 0), QStringLiteral("dana")));
    d.add(ReportControl::field(QRect(833, 833, 0, 0), QStringLiteral("GGUGO:DATUM"), QStringLiteral("d17")).bold());
    d.add(ReportControl::text(QRect(1635, 833, 0, 0), QStringLiteral("godine sklopili su sljedeći ")).following());
    d.add(ReportControl::textBlock(QRect(10, 1219, 7719, 240), QStringLiteral("VRSTA")).size(14).bold().centre());
    d.add(ReportControl::text(QRect(3156, 1479, 0, 0), QStringLiteral("Br.")).size(14).bold());
    // The block takes the rest of the band, 7740 - 3479 = 4261. The picture is a plain member and
    // not one of the chained calls, so the control needs a variable.
    ReportControl number = ReportControl::textBlock(QRect(3479, 1479, BandWidth - 3479, 240), QStringLiteral("GGUGO:UGOBR"));
    number.picture = QStringLiteral("s100");
    d.add(number.size(14).bold().shrinking());

    Band& u = layout.detail(QStringLiteral("UGOVOR"));
    u.size = {BandWidth, 2510};
    u.font = Body;
    // The planned bottoms 950 and 1794 stop 50 above the next headings, at 1000 and 1844. Article
    // 3 ends at 2510 with the band itself, so its growth extends the band in full.
    addArticle(u, 146, 427, 950, QStringLiteral("Članak 1."), QStringLiteral("GGUGO:UGOPREDMET"));
    addArticle(u, 1000, 1260, 1794, QStringLiteral("Članak 2."), QStringLiteral("GGUGO:UGONAKNADA"));
    addArticle(u, 1844, 2104, 2510, QStringLiteral("Članak 3."), QStringLiteral("CLANAK3"));

    Band& c = layout.detail(QStringLiteral("CLANCI"));
    c.size = {BandWidth, 3458};
    c.font = Body;
    addArticle(c, 146, 396, 908, QStringLiteral("Članak 4."), QStringLiteral("GGUGO:UGOROK"));
    addArticle(c, 958, 1208, 1742, QStringLiteral("Članak 5."), QStringLiteral("GGUGO:UGOOSTALO"));
    addArticle(c, 1792, 2042, 2669, QStringLiteral("Članak 6."), QStringLiteral("CLANAK6"));
    // Labels at 2719 and lines at 3448 form one group, so a long article 6 cannot use up the 729
    // of signing space. At a page break, keptRegions also ties the end of the text above to the
    // group.
    c.add(ReportControl::text(QRect(1438, 2719, 0, 0), QStringLiteral("Naručitelj :")).keptTogether(Signatures));
    c.add(ReportControl::text(QRect(5406, 2719, 0, 0), QStringLiteral("Izvršitelj :")).keptTogether(Signatures));
    c.add(ReportControl::hline(1021, 3448, 1500, 10).keptTogether(Signatures));
    c.add(ReportControl::hline(4885, 3448, 1500, 10).keptTogether(Signatures));
    return layout;
}

} // namespace contract

void registerContract(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.name = contract::Name;
    i.caption = QStringLiteral("Ispis ugovora");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    // init asks for the number under this same name.
    i.handOver = {QStringLiteral("IspisBrojUGO")};
    i.passTable = TableId::GGPoduzece;
    i.passKey = GGPOD::KOIB;
    i.tables = {TableId::GGUgovor};
    i.create = [] { return std::make_unique<contract::Contract>(); };
    registry.add(i);
}

} // namespace kalvion
