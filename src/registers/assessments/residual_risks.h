// The risks of the assessed process on the tab "4) Rizici i mjere" of the assessment form: each
// risk of the process (from the risk register, by the number the form shows in "Broj procesa :")
// with its place on the matrix before the measures and, entered here, its residual danger and
// probability after them; the highlighted risk's avoidance and resolution texts; and the
// assessment's residual risk. The residual ratings are stored with the assessment (GGPURizik),
// in its transaction.
#pragma once

#include "data/rules/impact_assessment.h"
#include "windows/session.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace kalvion {
class UpdateForm;
} // namespace kalvion

namespace kalvion::assessments {

class ResidualRisks : public QWidget
{
    Q_OBJECT
public:
    static QWidget* make(UpdateForm& form);
    ~ResidualRisks() override;
    static ResidualRisks* of(UpdateForm& form);

    // Lists the risks of the process the form shows now (once per process), keeping what was
    // entered.
    void sync();
    // The risks as listed, with what the entries hold now.
    QList<assessment::RiskRatings> ratings() const;
    std::optional<assessment::Rating> residualRisk() const { return assessment::residualRisk(ratings()); }
    // Every entered rating within its range (the data layer's check and message); false after
    // the message, with the focus on the rating.
    bool validate();
    // Writes the ratings of the assessment the form's record holds; false after the data
    // layer's message. Runs inside the form's transaction.
    bool store();

signals:
    void changed();

private:
    explicit ResidualRisks(UpdateForm& form);
    void loadStored(quint32 assessmentNumber);
    void takeEntries();
    void showResidual();
    void showTexts();
    bool validateRow(int row, bool focus);

    UpdateForm& m_form;
    SessionPtr m_session;
    QList<TableId> m_opened;
    quint32 m_process = 0;
    bool m_loaded = false;
    bool m_built = false;
    struct Row
    {
        quint32 risk = 0;
        QString name;
        assessment::Rating before;
        QString avoidance;
        QString resolution;
    };
    QList<Row> m_rows;
    QHash<quint32, assessment::Rating> m_entered; // by risk number
    QTableWidget* m_table = nullptr;
    QLabel* m_residual = nullptr;
    QPlainTextEdit* m_avoidance = nullptr;
    QPlainTextEdit* m_resolution = nullptr;
};

} // namespace kalvion::assessments
