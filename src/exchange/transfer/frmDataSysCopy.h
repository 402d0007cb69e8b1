#pragma once
// The copy window of the diskette transfer: writes the open meet as the older
// results system's diskette set, each diskette a folder the operator picks.
// Opened modally from the ﾃﾞｰﾀ menu. Check1 asks for the compact format of
// the older package edition.
#include "exchange/transfer/copyset.h"
#include "exchange/transfer/transferwindow.h"

class frmDataSysCopy : public exchange::TransferWindow {
public:
    explicit frmDataSysCopy(QWidget* parent = nullptr);

    void setTargetFolder(const QString& folder);
    // The run; its end as the final message said.
    transfer::CopyEnd Command5_Click();
    // For tests: the room the target folders offer.
    transfer::DiskTarget& target() { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString pickStart() const override { return m_target.folder; }
    void folderPicked(const QString& folder) override { setTargetFolder(folder); }
    void startRun() override { Command5_Click(); }

private:
    void subShowGuide();

    transfer::DiskTarget m_target;
};
