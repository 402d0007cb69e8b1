#pragma once
// The restore window of the diskette transfer: takes a whole meet from the
// older results system's diskette set into the open meet, replacing it.
// Opened modally from the ﾃﾞｰﾀ menu. Check1 is ＫＺ版取り込み.
#include "exchange/transfer/diskreader.h"
#include "exchange/transfer/restorerun.h"
#include "exchange/transfer/transferwindow.h"

#include <QLineEdit>

class frmDataSysRest : public exchange::TransferWindow {
public:
    explicit frmDataSysRest(QWidget* parent = nullptr);

    // Sets the folder of the first diskette as a choice in the window does:
    // the next diskette check asks nothing once.
    void setSourceFolder(const QString& folder);
    // The run; its end as the final message said.
    transfer::RestoreEnd Command5_Click();

    // Shows a text in a status line padded or cut to 25 bytes.
    static QString statusText(const QString& text) { return exchange::transferStatusText(text); }

protected:
    QString pickStart() const override { return txtFolder->text(); }
    void folderPicked(const QString& folder) override { setSourceFolder(folder); }
    void startRun() override { Command5_Click(); }

private:
    void subShowGuide();

    transfer::DiskSource m_source;
};
