// Storing the programme: locks, one transaction, deleted events with their
// heat-and-lane rows, and the UIDs of new events from mt1000.D0150.
#include "programme/frmMasProgram.h"

#include "core/app/programmelist.h"
#include "core/db/dblock.h"
#include "core/db/guardedsave.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"

#include <limits>

namespace {

// A number cell as the integer it holds; a blank cell gives `blank`.
QVariant numberOf(const QString& cell, const QVariant& blank)
{
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return blank;
    return QVariant(int(vb::CLng(t)));
}

// 男子 1, 女子 2, 混合 3, any other word 0.
int sexCode(const QString& item)
{
    const QString word = programme::comboName(item).trimmed();
    return word.isEmpty() ? 0 : records::funMojiCov(QStringLiteral("性別"), word).toInt();
}

} // namespace

bool frmMasProgram::SaveData()
{
    if (!GetCheck()) {
        vasData->setFocus();
        return false;
    }
    guarded::Save save;
    save.locks = {LOCK_PROGRAM, LOCK_KIROKU, LOCK_SETTEI};
    save.programmeEditor = true;
    save.stale = [this] { return m_loaded.changed(keysToWrite()); };
    save.accept = [this] { m_loaded.take(keysToWrite()); };
    save.reload = [this] { showStored(); };
    save.write = [this] {
        if (GetUpdate())
            return true;
        vasData->setFocus();
        return false;
    };
    // The grid shows what is stored now: events another terminal deleted go,
    // new events appear with their UIDs.
    guarded::LoadedValues base;
    save.baseline = [this, &base] {
        m_loaded.take();
        base = m_loaded;
    };
    save.saved = [this, &base] {
        showStored();
        m_loaded = base;   // what the save stored, read under its locks
        programmeStatesChanged();
    };
    const guarded::Result result = guarded::run(save);
    if (result != guarded::Result::Saved)
        subTakeBackUIDs();
    return result == guarded::Result::Saved;
}

QStringList frmMasProgram::keysToWrite() const
{
    QStringList keys;
    const int last = vasData->DataRowCnt();
    for (int r = 1; r <= last; ++r) {
        const int32_t uid = vasData->RowItemData(r);
        if (uid != 0 && (vasData->RowHidden(r) || rowPending(r)))
            keys << QString::number(uid);
    }
    return keys;
}

void frmMasProgram::showStored()
{
    const int row = vasData->ActiveRow(), col = vasData->ActiveCol();
    if (GetListUp(-1)) {
        m_upd = 0;
        m_changed.clear();
        m_given.clear();
    }
    vasData->SetActiveCell(std::max(col, 1), std::min(std::max(row, 1), vasData->MaxRows()));
}

void frmMasProgram::subTakeBackUIDs()
{
    // The rolled-back rows are new events again: the next save gives them
    // UIDs afresh, above whatever is in use by then.
    for (int r : m_given)
        vasData->SetRowItemData(r, 0);
    m_given.clear();
}

bool frmMasProgram::GetUpdate()
{
    ui::Hourglass wait;
    QList<int>& given = m_given;
    given.clear();
    auto takeBack = [this] { subTakeBackUIDs(); };
    try {
        dao::Recordset counterRs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM mt1000"), dao::dbOpenDynaset);
        const bool hasRow = !counterRs.IsEOF();
        int64_t counter = hasRow ? Nz(counterRs.Value(QStringLiteral("D0150")), 0).toLongLong() : 0;
        const int64_t before = counter;

        const int last = vasData->DataRowCnt();
        for (int r = 1; r <= last; ++r) {
            if (!funUpdate(r, counter, given)) {
                takeBack();
                vasData->SetActiveCell(ColNo, r);
                vasData->setFocus();
                return false;
            }
        }
        if (!hasRow) {
            counterRs.AddNew();
            counterRs.SetValue(QStringLiteral("D0150"), qint32(counter));
            counterRs.Update();
        } else if (counter != before || counterRs.Value(QStringLiteral("D0150")).isNull()) {
            counterRs.Edit();
            counterRs.SetValue(QStringLiteral("D0150"), qint32(counter));
            counterRs.Update();
        }
        counterRs.Close();
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("GetUpdate"), e);
        takeBack();
        return false;
    }
}

bool frmMasProgram::funUpdate(int lRow, int64_t& counter, QList<int>& given)
{
    try {
        int32_t uid = vasData->RowItemData(lRow);
        if (vasData->RowHidden(lRow)) {
            // A deleted event goes with its heats, lanes and results.
            if (uid != 0) {
                gdbMeet.Execute(QStringLiteral("DELETE FROM プログラム WHERE UID = ?"), dao::Params{uid});
                gdbMeet.Execute(QStringLiteral("DELETE FROM 記録マスター WHERE UID = ?"), dao::Params{uid});
            }
            return true;
        }
        // Rows the operator left alone are not written: what seeding and the
        // timetable stored since the grid was loaded stays.
        if (!rowPending(lRow))
            return true;

        if (uid == 0) {
            // Above the counter and above every UID in use, whatever the
            // counter holds and whoever stored the events.
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT max(UID) AS m FROM プログラム"),
                                                      dao::dbOpenSnapshot);
            const int64_t largest = rs.IsEOF() ? 0 : Nz(rs.Value(0), 0).toLongLong();
            rs.Close();
            const int64_t next = std::max(counter, largest) + 1;
            if (next > std::numeric_limits<int32_t>::max())
                vb::Raise(vb::errOverflow);
            counter = next;
            uid = int32_t(next);
            vasData->SetRowItemData(lRow, uid);
            given << lRow;
        }

        auto cell = [&](int col) { return vasData->Text(col, lRow); };
        const QVariant eventNo = numberOf(cell(ColNo), 0);

        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム WHERE UID = ?"),
                                                  dao::dbOpenDynaset, dao::Params{uid});
        if (rs.IsEOF()) {
            // New, or deleted meanwhile by another terminal: added under its UID.
            rs.AddNew();
            rs.SetValue(QStringLiteral("UID"), uid);
        } else {
            rs.Edit();
        }
        rs.SetValue(QStringLiteral("競技番号"), eventNo);
        rs.SetValue(QStringLiteral("印刷用番号"), numberOf(cell(ColPrintNo), 0));
        rs.SetValue(QStringLiteral("性別"), sexCode(cell(ColSex)));
        rs.SetValue(QStringLiteral("種目"), programme::comboName(cell(ColStroke)));
        rs.SetValue(QStringLiteral("距離"), programme::comboName(cell(ColDistance)));
        rs.SetValue(QStringLiteral("予決"), programme::comboName(cell(ColRound)));
        rs.SetValue(QStringLiteral("クラス番号"),
                    vasData->ComboIndex(ColClass, lRow) < 0 ? 0 : programme::comboCode(cell(ColClass)));
        rs.SetValue(QStringLiteral("組"), numberOf(cell(ColHeats), 0));
        rs.SetValue(QStringLiteral("Point"), programme::comboCode(cell(ColPoint)));
        rs.SetValue(QStringLiteral("日付"), cell(ColDate));
        rs.SetValue(QStringLiteral("時間"), cell(ColTime));
        rs.SetValue(QStringLiteral("競技面"), programme::comboCode(cell(ColSide)));
        rs.SetValue(QStringLiteral("午前午後"), programme::comboCode(cell(ColHalfDay)));
        rs.Update();
        rs.Close();

        // The event number copied into the heat-and-lane rows follows.
        gdbMeet.Execute(QStringLiteral("UPDATE 記録マスター SET 競技番号 = ? WHERE UID = ? "
                                       "AND (競技番号 IS NULL OR 競技番号 <> ?)"),
                        dao::Params{eventNo, uid, eventNo});
        return true;
    } catch (const std::exception& e) {
        ShowErrBox(QStringLiteral("funUpdate"), e);
        return false;
    }
}
