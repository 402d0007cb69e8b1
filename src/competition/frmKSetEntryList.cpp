/*
 * Withdrawal editing for one event, the one selected in frmKSetGame. Each entry is listed with its
 * entry time and a checkbox for 不参加, and the entries taking part are counted. Form_Load reads
 * 大会設定, the programme row and the kind table once and then sets m_loaded. GetListUp fills lstView
 * and m_lines together, one Line per row, so chkSankaFlg, SaveData and closeEvent can compare each
 * box with the flag at the same index. Rows are listed and saved only for the rounds 予選 and タイム決勝.
 * Entries come from エントリー, or from チームマスター when relay() holds.
 */
#include "competition/frmKSetEntryList.h"

#include "competition/competitionforms.h"
#include "competition/frmKSetGame.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/print/surface.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kNoSetting = QStringLiteral("[Form_Load:大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
const QString kDesignTitle = QStringLiteral("(ｴﾝﾄﾘｰﾀｲﾑ or 予選ﾀｲﾑ or 準決勝ﾀｲﾑ)");

QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The list offers the text of the dragged lines, copy only.
class EntryListView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    // Column 0 holds the right-justified number rather than the box state, so each copied line is
    // number, name and time separated by tabs, with lines joined by CRLF.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        QStringList lines;
        for (QTreeWidgetItem* it : items)
            lines << it->text(0) + QLatin1Char('\t') + it->text(1) + QLatin1Char('\t') + it->text(2);
        auto* data = new QMimeData;
        data->setText(lines.join(QStringLiteral("\r\n")));
        return data;
    }
};

} // namespace

frmKSetEntryList::frmKSetEntryList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(competition::kFrmKSetEntryList));
    setWindowTitle(QStringLiteral("ｴﾝﾄﾘｰ一覧"));

    lstView = new EntryListView(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setUniformRowHeights(true);
    lstView->setColumnCount(3);
    lstView->setHeaderLabels({QStringLiteral("不参加"), QStringLiteral("選手名"), kDesignTitle});
    lstView->setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));
    lstView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstView->setDragEnabled(true);
    lstView->setDragDropMode(QAbstractItemView::DragOnly);
    lstView->setDefaultDropAction(Qt::CopyAction);
    lstView->header()->setSectionsClickable(false);
    // Column widths are in twips and are converted to pixels for the screen.
    lstView->setColumnWidth(0, ui::twipsToPixels(1000));
    lstView->setColumnWidth(1, ui::twipsToPixels(2500));
    lstView->setColumnWidth(2, ui::twipsToPixels(1000));
    lstView->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    Label3 = new QLabel(QStringLiteral("参加人数"), this);
    Label1 = new QLabel(QStringLiteral("0"), this);
    Label2 = new QLabel(QStringLiteral("人"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::placeTwips(Label3, 120, 120, 900, 240);
    ui::placeTwips(Label1, 1020, 120, 600, 240);
    ui::placeTwips(Label2, 1680, 120, 300, 240);

    CmdSave = new QPushButton(QStringLiteral("保存 (F5)"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdEnd = new QPushButton(QStringLiteral("終了 (F10)"), this);
    CmdEnd->setObjectName(QStringLiteral("CmdEnd"));
    ui::placeTwips(CmdSave, 1185, 5100, 1365, 375);
    ui::placeTwips(CmdEnd, 2715, 5100, 1365, 375);
    connect(CmdSave, &QPushButton::clicked, this, &frmKSetEntryList::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmKSetEntryList::CmdEnd_Click);
    // F5 stays unbound although the caption names it: the operator saves
    // with the mouse, so a stray key cannot store half-made withdrawals.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        // Only F10 is consumed; any other key returns false and goes on to the focused widget.
        if (e->key() != Qt::Key_F10)
            return false;
        CmdEnd_Click();
        return true;
    });

    // Form_Load runs last because it writes the caption and Label1 and fills lstView, so every
    // widget must already exist.
    Form_Load();
}

frmKSetEntryList::~frmKSetEntryList() = default;

void frmKSetEntryList::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Under the programme list, at the left edge of the main window.
    if (QWidget* frame = parentWidget(); frame && frame->property("marluneEntryPlaced").isNull()) {
        frame->move(0, ui::twipsToPixels(3600));
        // The property on the parent frame marks it as placed, so the move happens on the first
        // show only and not after the operator has moved it.
        frame->setProperty("marluneEntryPlaced", true);
    }
}

void frmKSetEntryList::Form_Load()
{
    // Each early return below leaves m_loaded false, so isEntryRound stays false and both
    // GetListUp and SaveData do nothing.
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        ui::resizeForm(this, ui::twipsToPixels(5000), ui::twipsToPixels(6000));
        dao::Recordset st = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM 大会設定"), dao::dbOpenSnapshot);
        if (st.IsEOF()) {
            ui::MsgBox(kNoSetting, ui::vbCritical);
            return;
        }
        // A stored -1 turns classes on, which adds クラス番号 to every query's key and the class column
        // to the caption.
        m_classes = st[QStringLiteral("クラス分け")].toInt() == -1;
        st.Close();

        auto* game = dynamic_cast<frmKSetGame*>(forms::findForm(QString::fromUtf8(competition::kFrmKSetGame)));
        QTreeWidgetItem* row = game ? game->currentRow() : nullptr;
        // With no frmKSetGame window or no current row, the load returns without a message and the
        // list stays empty.
        if (!row)
            return;
        m_uid = row->text(frmKSetGame::ColUID).toInt();
        QString caption = QStringLiteral("ｴﾝﾄﾘｰ一覧(");
        // The caption takes the columns from ColNo through ColClass when classes are on, or
        // through ColRound otherwise, each preceded by a blank.
        for (int c = frmKSetGame::ColNo; c <= (m_classes ? frmKSetGame::ColClass : frmKSetGame::ColRound); ++c)
            caption += QLatin1Char(' ') + row->text(c);
        setWindowTitle(caption + QStringLiteral(" )"));

        dao::Recordset ev = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM プログラム WHERE UID = ?"),
                                                  dao::dbOpenSnapshot, dao::Params{m_uid});
        if (ev.IsEOF()) {
            ui::MsgBox(QStringLiteral("[Form_Load:ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。"),
                       ui::vbCritical);
            return;
        }
        m_sex = int16_t(Nz(ev[QStringLiteral("性別")], 0).toInt());
        // Only trailing blanks are removed, because the kind table is matched with RTrim(sKind) =
        // ?.
        m_kind_text = trimRight(Nz(ev[QStringLiteral("種目")]).toString());
        m_distance = Nz(ev[QStringLiteral("距離")]).toString();
        m_round = Nz(ev[QStringLiteral("予決")]).toString().trimmed();
        m_class = int16_t(Nz(ev[QStringLiteral("クラス番号")], 0).toInt());
        ev.Close();

        dao::Recordset kind = gdbMeet.OpenRecordset(QStringLiteral("SELECT iTable FROM mt1100 WHERE RTrim(sKind) = ?"),
                                                    dao::dbOpenSnapshot, dao::Params{m_kind_text});
        if (kind.IsEOF()) {
            ui::MsgBox(QStringLiteral("[Form_Load:存在しない種目が選択されています。このDBは使用できません。"),
                       ui::vbCritical);
            return;
        }
        // iTable is read as text, trimmed and converted; text that is not a number gives 0.
        m_kind = int16_t(Nz(kind.Value(0), 0).toString().trimmed().toInt());
        kind.Close();
        m_loaded = true;

        // GetListUp returns false for any round other than 予選 and タイム決勝, and then the count shows
        // 0.
        if (!GetListUp())
            Label1->setText(QStringLiteral("0"));
    });
}

bool frmKSetEntryList::isEntryRound() const
{
    return m_loaded && (m_round == QStringLiteral("予選") || m_round == QStringLiteral("タイム決勝"));
}

namespace {

// The entries of an event with their keys; the order is the entry time's
// text order (right-aligned times), then the number.
QString entrySql(bool relay, bool classes)
{
    // The placeholders are, in order, sex, kind, distance and, with classes, the class number;
    // both sides of each text key are trimmed.
    if (relay)
        return QStringLiteral("SELECT チーム番号 AS 番号, チーム名 AS 名称, エントリータイム AS タイム, 不参加 "
                              "FROM チームマスター WHERE 性別 = ? AND Trim(種目) = Trim(?) AND Trim(距離) = Trim(?)") +
               (classes ? QStringLiteral(" AND クラス番号 = ?") : QString()) +
               QStringLiteral(" ORDER BY エントリータイム, チーム番号");
    return QStringLiteral("SELECT エントリー.選手番号 AS 番号, 選手マスター.氏名 AS 名称, "
                          "エントリー.エントリータイム AS タイム, エントリー.不参加 "
                          "FROM エントリー INNER JOIN 選手マスター ON エントリー.選手番号 = 選手マスター.選手番号 "
                          "WHERE エントリー.性別 = ? AND Trim(エントリー.種目) = Trim(?) "
                          "AND Trim(エントリー.距離) = Trim(?)") +
           (classes ? QStringLiteral(" AND エントリー.クラス番号 = ?") : QString()) +
           QStringLiteral(" ORDER BY エントリー.エントリータイム, エントリー.選手番号");
}

} // namespace

bool frmKSetEntryList::GetListUp()
{
    if (!isEntryRound())
        return false;
    return TrapErrors(QStringLiteral("GetListUp"), [this] {
        lstView->headerItem()->setText(2, QStringLiteral("ｴﾝﾄﾘｰﾀｲﾑ"));
        // These parameters must follow entrySql's placeholder order.
        dao::Params p{m_sex, m_kind_text, m_distance};
        if (m_classes)
            p.add(m_class);
        dao::Recordset rs = gdbMeet.OpenRecordset(entrySql(relay(), m_classes), dao::dbOpenSnapshot, p);
        // lstView and m_lines are cleared and filled together, so index i refers to the same entry
        // in both.
        lstView->clear();
        m_lines.clear();
        int count = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // An entry with an empty field is still listed (blank), so the
            // entries after it are not lost from the window.
            Line line;
            line.number = Nz(rs[QStringLiteral("番号")], 0).toInt();
            line.flag = Nz(rs[QStringLiteral("不参加")], 0).toInt() != 0;
            QString time = Nz(rs[QStringLiteral("タイム")]).toString();
            // "99:99.99" is shown blank and every '#' becomes '0', so "##:58.40" shows as
            // "00:58.40".
            time = time == QStringLiteral("99:99.99") ? QString() : time.replace(QLatin1Char('#'), QLatin1Char('0'));
            auto* it = new QTreeWidgetItem(lstView);
            // The number is padded to five characters: 42 becomes "   42".
            it->setText(0, QString::number(line.number).rightJustified(5, QLatin1Char(' ')));
            it->setText(1, trimRight(Nz(rs[QStringLiteral("名称")]).toString()));
            it->setText(2, time);
            it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
            it->setCheckState(0, line.flag ? Qt::Checked : Qt::Unchecked);
            m_lines << line;
            // Only unchecked lines, the entries taking part, are counted.
            if (!line.flag)
                ++count;
        }
        rs.Close();
        Label1->setText(QString::number(count));
        return true;
    });
}

bool frmKSetEntryList::chkSankaFlg() const
{
    // Compared whatever the count at load: an event whose every entry had
    // withdrawn can still have boxes cleared that must not be lost.
    const int n = std::min<int>(m_lines.size(), lstView->topLevelItemCount());
    // Any box that differs from its flag at load means the list has unsaved changes.
    for (int i = 0; i < n; ++i)
        if ((lstView->topLevelItem(i)->checkState(0) == Qt::Checked) != m_lines[i].flag)
            return false;
    return true;
}

// Each line is read again by its own key, giving a result parallel to m_lines. A line whose row is
// no longer found gives a null QVariant. For teams the key is チーム番号 alone.
QVector<QVariant> frmKSetEntryList::storedFlags()
{
    QVector<QVariant> out;
    const QString sql = relay()
                            ? QStringLiteral("SELECT 不参加 FROM チームマスター WHERE チーム番号 = ?")
                            : QStringLiteral("SELECT 不参加 FROM エントリー WHERE 選手番号 = ? AND 性別 = ? AND "
                                             "Trim(種目) = Trim(?) AND Trim(距離) = Trim(?)") +
                                  (m_classes ? QStringLiteral(" AND クラス番号 = ?") : QString());
    for (const Line& line : m_lines) {
        dao::Params p{line.number};
        if (!relay()) {
            p.add(m_sex).add(m_kind_text).add(m_distance);
            if (m_classes)
                p.add(m_class);
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
        out << (rs.IsEOF() ? QVariant() : QVariant(Nz(rs.Value(0), 0).toInt() != 0));
    }
    return out;
}

bool frmKSetEntryList::SaveData()
{
    if (!isEntryRound())
        return false;
    return TrapErrors(QStringLiteral("SaveData"), [this] {
        // Only the boxes changed here are written, by key, so a flag that
        // another terminal changed on another line is kept. A line changed
        // both here and there is asked about first, with nothing held open.
        QVector<bool> boxes;
        for (int i = 0; i < m_lines.size(); ++i)
            boxes << (lstView->topLevelItem(i)->checkState(0) == Qt::Checked);
        const QVector<QVariant> stored = storedFlags();
        for (int i = 0; i < m_lines.size(); ++i) {
            // A line is passed over when its box is unchanged here, or when its stored flag still
            // equals the flag read at load. Two cases ask: a line changed both here and elsewhere,
            // and a changed line whose row has gone.
            if (boxes[i] == m_lines[i].flag || (!stored[i].isNull() && stored[i].toBool() == m_lines[i].flag))
                continue;
            const int answer =
                ui::MsgBox(QStringLiteral("他の端末で内容が変更されています。上書きしますか？"),
                           ui::vbYesNo | ui::vbQuestion, QStringLiteral("Warning"));
            if (answer != ui::vbYes) {
                // Answering No reloads the list from the database, which drops this window's
                // changes.
                GetListUp();
                return false;
            }
            // One Yes covers every remaining conflicting line, so the question is asked once only.
            break;
        }
        const QString sql = relay()
                                ? QStringLiteral("UPDATE チームマスター SET 不参加 = ? WHERE チーム番号 = ?")
                                : QStringLiteral("UPDATE エントリー SET 不参加 = ? WHERE 選手番号 = ? AND 性別 = ? "
                                                 "AND Trim(種目) = Trim(?) AND Trim(距離) = Trim(?)") +
                                      (m_classes ? QStringLiteral(" AND クラス番号 = ?") : QString());
        gwsMeet->BeginTrans();
        try {
            for (int i = 0; i < m_lines.size(); ++i) {
                if (boxes[i] == m_lines[i].flag)
                    continue;
                // A checked box is written as -1 and an unchecked box as 0.
                dao::Params p{boxes[i] ? -1 : 0, m_lines[i].number};
                if (!relay()) {
                    p.add(m_sex).add(m_kind_text).add(m_distance);
                    if (m_classes)
                        p.add(m_class);
                }
                gdbMeet.Execute(sql, p);
            }
            gwsMeet->CommitTrans();
        } catch (...) {
            // The rollback undoes every line, and the rethrow lets TrapErrors report the error.
            // m_lines keeps its old flags, so chkSankaFlg still sees the change as unsaved.
            RollbackMeet();
            throw;
        }
        // The window now shows what is stored: lines changed elsewhere too.
        for (int i = 0; i < m_lines.size(); ++i) {
            // The ?: applies to the whole ||: a line changed here, or one whose row is gone, keeps
            // its box; any other line takes the stored flag. Example: a line loaded unchecked,
            // untouched here and stored as withdrawn elsewhere becomes checked.
            const bool now = boxes[i] != m_lines[i].flag || stored[i].isNull() ? boxes[i] : stored[i].toBool();
            m_lines[i].flag = now;
            lstView->topLevelItem(i)->setCheckState(0, now ? Qt::Checked : Qt::Unchecked);
        }
        return true;
    });
}

void frmKSetEntryList::CmdSave_Click()
{
    // The message appears only when the save wrote; a refused overwrite or a round that cannot be
    // saved stays silent.
    if (SaveData())
        ui::MsgBox(QStringLiteral("設定内容を保存しました"), ui::vbInformation);
}

void frmKSetEntryList::CmdEnd_Click()
{
    close();
}

void frmKSetEntryList::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        // A minimised or maximised window is restored to its normal size each time it is
        // activated.
        if (isMinimized() || isMaximized())
            showNormal();
        if (glngMainForm)
            glngMainForm->funMenuAttribute(this);
    });
}

void frmKSetEntryList::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    TrapErrors(QStringLiteral("Form_Resize"), [this] {
        const int h = ui::pixelsToTwips(height());
        // At 900 twips or less the layout is left alone, because the list's height, h - 900, would
        // be zero or negative.
        if (h <= 900)
            return;
        // The list starts 360 twips below the top and fills the width; both buttons sit 450 twips
        // above the bottom.
        ui::placeTwips(lstView, 0, 360, ui::pixelsToTwips(width()), h - 900);
        CmdSave->move(ui::twipsToPixels(1185), ui::twipsToPixels(h - 450));
        CmdEnd->move(ui::twipsToPixels(2715), ui::twipsToPixels(h - 450));
    });
}

void frmKSetEntryList::closeEvent(QCloseEvent* e)
{
    // When no box has changed, the window closes without asking.
    if (chkSankaFlg()) {
        e->accept();
        return;
    }
    const int answer = ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel,
                                  QStringLiteral("Warning"));
    // Cancel, or a Yes whose save does not complete, keeps the window open; No closes it and
    // discards the changes.
    if (answer == ui::vbCancel || (answer == ui::vbYes && !SaveData()))
        e->ignore();
    else
        e->accept();
}
