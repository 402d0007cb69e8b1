#pragma once
// The programme list as the reports see it: a window offering a fixed
// selection of events (their UIDs as text, in list order) and nothing else.
#include "core/app/programmelist.h"

#include <QStringList>
#include <QWidget>

class SelectedEvents : public QWidget, public IProgrammeList {
public:
    explicit SelectedEvents(QStringList uids) : m_uids(std::move(uids)) {}
    int programmeCount() const override { return int(m_uids.size()); }
    QList<ProgrammeRow> selectedProgrammes() const override
    {
        QList<ProgrammeRow> rows;
        for (int i = 0; i < m_uids.size(); ++i) rows.push_back(ProgrammeRow{i, m_uids[i]});
        return rows;
    }
    std::optional<ProgrammeRow> currentProgramme() const override { return std::nullopt; }
    bool reloadProgrammes() override { return true; }
    void showSeeded(int, int) override {}
    void setCurrentProgramme(int) override {}
    void refreshStates() override {}

private:
    QStringList m_uids;
};
