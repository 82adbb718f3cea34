/*
 * Joins each finding's text onto its own dash line under a lead-in, adds one machine-preset hint
 * if any finding is flagged Machine, and ends with the question.
 */
#include "app/FindingsQuestion.h"

QString FindingsQuestion(const std::vector<PreflightFinding>& findings) {
    if (findings.empty())
        return {};
    QString question = QStringLiteral("Before the program is written:\n");
    bool machine = false;
    for (const PreflightFinding& finding : findings) {
        question += QStringLiteral("\n- ") + QString::fromStdString(finding.Text);
        // Once set, the flag stays set, so the hint appears at most once.
        machine = machine || finding.Machine;
    }
    if (machine) {
        question += QStringLiteral(
            "\n\nG-Code > Machine Preset sets the heights and rates (and the header and "
            "footer) for your machine.");
    }
    question += QStringLiteral("\n\nWrite the program anyway?");
    return question;
}
