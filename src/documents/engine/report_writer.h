// Lays the bands of a ReportLayout into a PageModel.
//
// Detail bands flow down the body area in the order they are printed. A band that does not fit
// the rest of the page starts a new page; a band taller than the whole body area (a long text
// block) is split between lines of its text blocks and continues on the next page, so nothing
// is cut; a keep group (a signature) is never parted and takes the last lines of the text above it
// along (ReportControl::keepGroup); a section heading's band goes onto the page together with
// the band after it (Band::keepWithNext); page_break.h decides where a band is cut. Grown text
// blocks move the rest of their band as band_flow.h says. The header is printed when a page
// starts, the footer when it ends, and the body starts below the header however tall a long
// name makes it; page numbers count from 1. finish() always yields at least one page (an empty
// list shows its header and footer).
//
// Field controls take their values from the values given to printBand(), then from the values set
// with setValue() (which also serve the header and footer). A name without a value prints as an
// empty value.
//
// A writer is used by one thread at a time (the document's worker thread).
#pragma once

#include "page_model.h"
#include "report.h"

#include <QVariant>
#include <QVariantHash>
#include <memory>

namespace kalvion {

class ReportWriter
{
public:
    explicit ReportWriter(const ReportLayout& layout);
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    const ReportLayout& layout() const;

    // Values for every band, header and footer included.
    void setValue(const QString& name, const QVariant& value);
    void setValues(const QVariantHash& values);
    QVariant value(const QString& name) const;

    // Prints the detail band `name`; false when the layout has no such band.
    bool printBand(const QString& name, const QVariantHash& values = {});
    // Ends the current page (if anything is on it); the next band starts a new page.
    void pageBreak();

    int pageCount() const;     // pages begun so far
    Mils remainingHeight() const; // room left on the current page's body area (the whole body
                                  // when no page is begun)

    // Ends the last page and hands over the model; the writer is then empty.
    PageModel finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace kalvion
