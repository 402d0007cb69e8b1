// The swimmer register's decisions: change detection, the save check,
// saving, the leave check and deleting.
#include "people/frmMasSensyuKo.h"

#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/text/errbox.h"
#include "core/text/numconv.h"
#include "core/text/values.h"
#include "platform/db/dao.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/grid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("選手個人登録");
const QString kNotStored = QStringLiteral("登録できませんでした、各項目を確認して下さい。");
const QString kOtherTerminal = QStringLiteral("他の端末がデータを扱っているため処理しませんでした。");

// Null variants become an empty string, so a missing entry field still takes its place in the
// tab-joined line built in takeLoaded.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// Full-width digits used to form the column names of the three affiliations (所属, 所属名称 and
// 所属名称…カナ); index 0 gives the first set.
const char* const kDigits[] = {"１", "２", "３"};

} // namespace

// Returns the part of the school combo's text after its first colon, trimmed, so "3:中学校" gives
// "中学校"; text with no colon is returned whole, trimmed.
QString frmMasSensyuKo::schoolText() const
{
    const QString t = Combo2->currentText().trimmed();
    const int colon = t.indexOf(QLatin1Char(':'));
    return colon >= 0 ? t.mid(colon + 1).trimmed() : t;
}

// Returns 0 only when every field on the form matches the stored 選手マスター row and Entry_check(no)
// also answers 0; any field difference answers 1 without looking at the entries. A number with no
// stored row is compared against a record that holds only that number.
int16_t frmMasSensyuKo::Sensyu_check(int32_t no)
{
    int16_t result = 0;
    // A comparison that fails answers "changed": the operator is asked
    // rather than the edits dropped unasked.
    const bool ok = TrapErrors(QStringLiteral("Sensyu_check"), [&] {
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{no});
        typSensyu s;
        if (rs.IsEOF())
            s.選手番号 = no;
        else
            s = frmMasSensyuKo::storedRecord(rs);
        auto differs = [&]() {
            // A stored sex outside 1 and 2 has no radio button to compare with, so it counts as
            // changed before Option1 is indexed with it.
            if (s.性別 != 1 && s.性別 != 2)
                return true;
            if (!Option1[s.性別 - 1]->isChecked())
                return true;
            if (vb::RTrim(ImText1->text()) != vb::RTrim(s.氏名) || vb::RTrim(Text5->text()) != vb::RTrim(s.カナ))
                return true;
            for (int k = 0; k < 3; ++k)
                if (ToInteger(AffNo[k]->text()) != s.所属[k] || vb::RTrim(AffName[k]->text()) != vb::RTrim(s.所属名称[k]) ||
                    vb::RTrim(AffKana[k]->text()) != vb::RTrim(s.所属名称カナ[k]))
                    return true;
            // 主所属 indexes Option3 directly, so values above 4 count as changed before the lookup.
            if (s.主所属 > 4 || !Option3[s.主所属]->isChecked())
                return true;
            if (schoolText() != s.学校.trimmed())
                return true;
            // A blank grade box compares as 0.
            const int grade = vb::RTrim(Text16->text()).isEmpty() ? 0 : ToInteger(Text16->text());
            if (grade != s.学年)
                return true;
            // A birth date that does not parse as yyyy/MM/dd is compared as the unfilled mask
            // "____/__/__", the same text storeSwimmer turns into an empty value.
            const QString birth = QDate::fromString(Text6->Text(), QStringLiteral("yyyy/MM/dd")).isValid()
                                      ? Text6->Text()
                                      : QStringLiteral("____/__/__");
            if (birth != s.生年月日)
                return true;
            if (ToInteger(Text14->text()) != s.団体番号 || Text7->text() != s.日水連コード ||
                Text17->text() != s.検索コード || ToInteger(Text15->text()) != s.加盟団体番号 ||
                Text10->text() != s.新日水連コード || vb::RTrim(Text4->text()) != vb::RTrim(s.登録団体))
                return true;
            return false;
        };
        // The entries are compared only when the master fields match, since a master difference
        // already answers 1.
        result = differs() ? 1 : Entry_check(no);
    });
    return ok ? result : 1;
}

// Fills s from the form and returns 0, or keeps -1 after putting focus on the box at fault. s is
// cleared first, so a refused check never hands back values from an earlier swimmer. A school
// combo at index 0 or below is refused without a message of its own; the caller's kNotStored
// message is the only one shown.
int16_t frmMasSensyuKo::Sensyu_W_check(typSensyu& s)
{
    int16_t result = -1;
    TrapErrors(QStringLiteral("Sensyu_W_check"), [&] {
        Sensyu_Clear(s);
        if (mintSensyuNo < 1 || mintSensyuNo > kMaxNo) {
            ui::MsgBox(QStringLiteral("登録Ｎｏ．を正しく入力してください。"), ui::vbExclamation, kCaption);
            Text3->setFocus();
            return;
        }
        s.選手番号 = mintSensyuNo;
        s.性別 = Option1[0]->isChecked() ? 1 : 2;
        s.氏名 = ImText1->text();
        s.カナ = Text5->text();
        for (int k = 0; k < 3; ++k) {
            s.所属[k] = ToInteger(AffNo[k]->text());
            s.所属名称[k] = AffName[k]->text();
            s.所属名称カナ[k] = AffKana[k]->text();
        }
        if (Combo2->currentIndex() <= 0) {
            Combo2->setFocus();
            return;
        }
        // The school name from ComboSplit2 is both the key into mt1300 and the value stored in 学校.
        const QString school = records::funMojiCov(QStringLiteral("ComboSplit2"), Combo2->currentText()).toString();
        dao::Recordset g = gdbMeet.OpenRecordset(QStringLiteral("SELECT iSt, iEd FROM mt1300 WHERE sGaku = ?"),
                                                 dao::dbOpenSnapshot, dao::Params{school});
        // Only schools with an mt1300 row get a grade range check. A null start or end defaults to
        // 0 or 9, so a school with both null accepts grades 0 through 9.
        if (!g.IsEOF()) {
            const int grade = ToInteger(Text16->text().trimmed());
            const int lo = Nz(g.Value(0), 0).toInt();
            const int hi = Nz(g.Value(1), 9).toInt();
            if (grade < lo || grade > hi) {
                ui::MsgBox(QStringLiteral("学年は、%1～%2の範囲で入力してください。").arg(lo).arg(hi), ui::vbExclamation,
                           kCaption);
                Text16->setFocus();
                return;
            }
        }
        // 主所属 comes from the first checked Option3 button from 1 to 4, and stays 4 when none of
        // them is checked; Option3[0] is not read here.
        s.主所属 = 4;
        for (int i = 1; i <= 4; ++i)
            if (Option3[i]->isChecked()) {
                s.主所属 = int16_t(i);
                break;
            }
        s.学校 = school;
        s.学年 = ToInteger(Text16->text().trimmed());
        // The birth date box's text goes in as shown, mask included; storeSwimmer turns the
        // unfilled mask into an empty value.
        s.生年月日 = Text6->Text();
        s.団体番号 = ToInteger(Text14->text());
        s.日水連コード = Text7->text();
        s.加盟団体番号 = ToInteger(Text15->text());
        s.検索コード = Text17->text();
        s.新日水連コード = Text10->text();
        s.登録団体 = Text4->text();
        result = 0;
    });
    return result;
}

// Sets the stored state of the current swimmer as the baseline for later stale checks. The reader
// captures the number at call time, so it keeps reading this swimmer after mintSensyuNo moves on.
void frmMasSensyuKo::takeLoaded()
{
    const int32_t no = mintSensyuNo;
    m_stored.setReader([no] {
        static const QStringList columns = QStringLiteral(
            "性別 氏名 カナ 所属１ 所属２ 所属３ 所属名称１ 所属名称２ 所属名称３ 所属名称１カナ 所属名称２カナ 所属名称３カナ "
            "主所属 学校 学年 生年月日 団体番号 日水連コード 検索コード 加盟団体番号 新日水連コード 登録団体")
                                               .split(QLatin1Char(' '));
        // Master columns are read under the prefix "S:". Each entry row is keyed "E:" plus its
        // position in 種目, 距離, クラス番号 order, with its five fields joined by tabs, so the same stored
        // entries always give the same keys.
        guarded::StoredValues v = guarded::readRow(QStringLiteral("SELECT * FROM 選手マスター WHERE 選手番号 = ?"),
                                                   columns, QStringLiteral("S:"), dao::Params{no});
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT 種目, 距離, クラス番号, エントリータイム, 不参加 FROM エントリー WHERE 選手番号 = ? "
                           "ORDER BY 種目, 距離, クラス番号"),
            dao::dbOpenSnapshot, dao::Params{no});
        for (int i = 0; !rs.IsEOF(); rs.MoveNext(), ++i) {
            QStringList fields;
            for (int c = 0; c < 5; ++c)
                fields << text(rs.Value(c));
            v.insert(QStringLiteral("E:%1").arg(i), fields.join(QLatin1Char('\t')));
        }
        return v;
    });
    m_stored.take();
}

// Writes s and its entries through guarded::run and returns true only for Result::Saved. With
// confirmStale false, the stale check always answers no.
bool frmMasSensyuKo::storeSwimmer(const typSensyu& s, bool confirmStale)
{
    guarded::Save save;
    save.proc = QStringLiteral("Command5_Click");
    // Another terminal's store since this window showed the swimmer is not
    // written over unasked.
    save.stale = [this, confirmStale] { return confirmStale && m_stored.changed(); };
    save.accept = [this] { m_stored.take(); };
    // After a refusal the window is reloaded from what is stored. A registered number shows the
    // swimmer and his entry list; otherwise the boxes are emptied with the number kept. A fresh
    // baseline is then taken.
    save.reload = [this] {
        if (showSwimmer(mintSensyuNo))
            GetListUp2(mintSensyuNo);
        else {
            Disp_Clear();
            Entry_Clear();
            Text3->setText(QString::number(mintSensyuNo));
        }
        takeLoaded();
    };
    save.write = [this, &s] {
        try {
            // Column names and parameters are built side by side in the same order, 23 in all,
            // with 選手番号 first; the UPDATE branch relies on that first place.
            QStringList cols{QStringLiteral("選手番号"), QStringLiteral("性別"), QStringLiteral("氏名"), QStringLiteral("カナ")};
            dao::Params p{s.選手番号, s.性別, s.氏名, s.カナ};
            for (int k = 0; k < 3; ++k) {
                const QString d = QString::fromUtf8(kDigits[k]);
                cols << QStringLiteral("所属") + d << QStringLiteral("所属名称") + d
                     << QStringLiteral("所属名称") + d + QStringLiteral("カナ");
                p.add(s.所属[k]).add(s.所属名称[k]).add(s.所属名称カナ[k]);
            }
            cols << QStringLiteral("主所属") << QStringLiteral("学校") << QStringLiteral("学年") << QStringLiteral("生年月日")
                 << QStringLiteral("団体番号") << QStringLiteral("日水連コード") << QStringLiteral("検索コード")
                 << QStringLiteral("加盟団体番号") << QStringLiteral("新日水連コード") << QStringLiteral("登録団体");
            p.add(s.主所属).add(s.学校).add(s.学年)
                .add(s.生年月日 == QStringLiteral("____/__/__") ? QString() : s.生年月日)
                .add(s.団体番号).add(s.日水連コード).add(s.検索コード).add(s.加盟団体番号).add(s.新日水連コード)
                .add(s.登録団体);
            // The UPDATE sets every column but the first and binds the number last for its WHERE,
            // so its parameters are the positional list minus its head, plus the number.
            if (isRegistered(s.選手番号)) {
                QStringList sets;
                for (int c = 1; c < cols.size(); ++c)
                    sets << cols[c] + QStringLiteral(" = ?");
                dao::Params u;
                for (int c = 1; c < p.positional().size(); ++c)
                    u.add(p.positional().at(c));
                u.add(s.選手番号);
                gdbMeet.Execute(QStringLiteral("UPDATE 選手マスター SET ") + sets.join(QLatin1Char(',')) +
                                    QStringLiteral(" WHERE 選手番号 = ?"),
                                u);
            } else {
                // The INSERT binds one placeholder per column, cols.size() of them, in the order
                // of p.
                gdbMeet.Execute(QStringLiteral("INSERT INTO 選手マスター (") + cols.join(QLatin1Char(',')) +
                                    QStringLiteral(") VALUES (") +
                                    QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                                p);
            }
            // Entries are written in the same callback after the master row, so a DaoError from
            // either one reaches the handler below.
            writeEntries(s.選手番号);
            return true;
        } catch (const dao::DaoError& e) {
            // Another terminal holds the row or took the number: nothing of
            // the save is kept, and the program goes on.
            if (e.number == 3022 || e.number == 3260) {
                ui::MsgBox(kOtherTerminal, ui::vbExclamation);
                return false;
            }
            // Any other database error is rethrown out of the write callback.
            throw;
        }
    };
    save.baseline = [this] { m_stored.take(); };
    return guarded::run(save) == guarded::Result::Saved;
}

void frmMasSensyuKo::Command5_Click()
{
    TrapErrors(QStringLiteral("Command5_Click"), [this] {
        // A negative number in the box ends the click without a message.
        if (ToInteger(Text3->text()) < 0)
            return;
        // The row and its entries go under one number: a number typed into
        // the box and not yet taken in is refused, not half used.
        const int typed = ToInteger(Text3->text().trimmed());
        // A blank box reads as 0 and lets the save use mintSensyuNo.
        if (typed != 0 && typed != mintSensyuNo) {
            ui::MsgBox(QStringLiteral("登録Ｎｏ．が確定していません。登録Ｎｏ．を確定してから保存してください。"),
                       ui::vbExclamation, kCaption);
            Text3->setFocus();
            return;
        }
        if (Entry_W_check() != 0)
            return;
        typSensyu s;
        if (Sensyu_W_check(s) != 0) {
            ui::MsgBox(kNotStored, ui::vbCritical, kCaption);
            return;
        }
        if (!storeSwimmer(s, true))
            return;
        ui::MsgBox(QStringLiteral("入力内容を保存しました"), ui::vbInformation);
        // After saving number 41, the window moves to 42. It shows 42 if it is registered, or
        // clears the boxes with 42 typed in; at kMaxNo it stops with a message instead.
        mintSensyuNo = s.選手番号;
        if (mintSensyuNo >= kMaxNo) {
            ui::MsgBox(QStringLiteral("これより大きい登録Ｎｏ．使用できません 。"), ui::vbCritical, kCaption);
            return;
        }
        mintSensyuNo += 1;
        if (!showSwimmer(mintSensyuNo)) {
            Disp_Clear();
            Text3->setText(QString::number(mintSensyuNo));
        }
        // If the next number's entry list does not load, the baseline is left as it was and focus
        // is not moved.
        if (!GetListUp2(mintSensyuNo))
            return;
        // The baseline is taken only after the next swimmer is shown, so it matches what the
        // window now holds.
        takeLoaded();
        if (Option1[0]->isChecked())
            Option1[0]->setFocus();
        else if (Option1[1]->isChecked())
            Option1[1]->setFocus();
        else
            ImText1->setFocus();
    });
}

// Returns 0 to let the caller leave the swimmer and 1 to stay. A nonzero answer from Entry_W_check
// is passed through, and a failed record check gives -1. With no changes it returns 0 without a
// question, and No leaves the edits unsaved.
int16_t frmMasSensyuKo::Sensyu_Leave_check(int32_t no)
{
    if (Sensyu_check(no) == 0)
        return 0;
    const int answer = ui::MsgBox(QStringLiteral("登録されていません、登録しますか？"),
                                  ui::vbYesNoCancel | ui::vbQuestion, kCaption);
    if (answer == ui::vbCancel)
        return 1;
    if (answer == ui::vbNo)
        return 0;
    if (const int16_t r = Entry_W_check(); r != 0)
        return r;
    typSensyu s;
    if (Sensyu_W_check(s) != 0) {
        ui::MsgBox(kNotStored, ui::vbCritical, kCaption);
        return -1;
    }
    // A save that does not go through keeps the window on the swimmer with
    // the edits, never leaves them behind.
    return storeSwimmer(s, true) ? 0 : 1;
}

void frmMasSensyuKo::Command8_Click()
{
    TrapErrors(QStringLiteral("Command8_Click"), [this] {
        // The number is taken once, so the check, the delete and the reload all work on the same
        // swimmer.
        const int32_t no = mintSensyuNo;
        if (!isRegistered(no)) {
            ui::MsgBox(QStringLiteral("データは登録されていません。"), ui::vbInformation, kCaption);
            ImText1->setFocus();
            return;
        }
        if (ui::MsgBox(QStringLiteral("登録Ｎｏ．") + Text3->text().trimmed() +
                           QStringLiteral(" の選手のデータを削除します、よろしいですか？"),
                       ui::vbYesNo | ui::vbQuestion, kCaption) != ui::vbYes) {
            ImText1->setFocus();
            return;
        }
        bool gone = false;
        guarded::Save save;
        save.proc = QStringLiteral("Command8_Click");
        // Unlike a save from storeSwimmer, a delete always checks whether the stored swimmer
        // changed since it was shown.
        save.stale = [this] { return m_stored.changed(); };
        save.accept = [this] { m_stored.take(); };
        save.reload = [this, no] {
            if (showSwimmer(no))
                GetListUp2(no);
            takeLoaded();
        };
        save.write = [&] {
            // Registration is checked again inside the guarded run, since the row may have gone
            // after the first check. gone lets the code below report that, rather than treat the
            // refusal as a failure.
            if (!isRegistered(no)) {
                gone = true;
                return false;
            }
            try {
                // The master row is deleted first, then the entries, both by the same number.
                gdbMeet.Execute(QStringLiteral("DELETE FROM 選手マスター WHERE 選手番号 = ?"), dao::Params{no});
                gdbMeet.Execute(QStringLiteral("DELETE FROM エントリー WHERE 選手番号 = ?"), dao::Params{no});
            } catch (const dao::DaoError& e) {
                if (e.number == 3022 || e.number == 3260) {
                    ui::MsgBox(kOtherTerminal, ui::vbExclamation);
                    return false;
                }
                throw;
            }
            return true;
        };
        const guarded::Result r = guarded::run(save);
        if (gone) {
            ui::MsgBox(QStringLiteral("データは登録されていません。"), ui::vbInformation, kCaption);
            ImText1->setFocus();
            return;
        }
        if (r != guarded::Result::Saved)
            return;
        // The boxes are cleared with the number kept and the baseline taken again, so the baseline
        // now records a swimmer who is not stored.
        Disp_Clear();
        Entry_Clear();
        Text3->setText(QString::number(no));
        takeLoaded();
        ui::MsgBox(QStringLiteral("データは削除されました。"), ui::vbExclamation, kCaption);
        // m_justDeleted is true only while SSCommandB_Click runs.
        m_justDeleted = true;
        SSCommandB_Click();
        m_justDeleted = false;
        ImText1->setFocus();
    });
}
