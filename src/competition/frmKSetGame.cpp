/*
 * Shows every row of the プログラム table as one list row, ordered by 競技番号 then UID, with 班組, 記録 and
 * ﾎﾟｲﾝﾄ state columns taken from 記録マスター and from the programme row's own fields. Construction
 * builds the list and buttons, then runs activation before the first fill, because the fill reads
 * the class-division flag that activation stores. Buttons and function keys open the seeding,
 * line-up, entry and print windows, which read this list's current or selected rows through the
 * ProgrammeRow views built from the column text. refreshStates re-reads only the state columns
 * unless the set of events has changed, in which case it refills the list. Closing the list closes
 * its dependent windows first, and it is cancelled when a line-up window still reports unsaved
 * changes.
 */
#include "competition/frmKSetGame.h"

#include "competition/competitionforms.h"
#include "core/app/appstate.h"
#include "core/app/forms.h"
#include "core/app/formtraits.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/ui/fitcaption.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/print/surface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

// Shown when the class-division setting cannot be read, which stops activation before the class
// column or the window is sized.
const QString kNoSetting = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");

// One entry per Col position, so kColumns[ColKind] describes the 種目 column; a width of 0 keeps the
// column out of view (UID always, ｸﾗｽ until activation).
struct Column {
    const char* title;
    int width;   // twips
    Qt::Alignment align;
};

// The shared row layout: titles, widths and alignment (the class width is
// set by the activation step).
const Column kColumns[frmKSetGame::ColCount] = {
    {"UID", 0, Qt::AlignLeft},       {"№", 500, Qt::AlignRight},       {"性別", 600, Qt::AlignHCenter},
    {"種目", 1300, Qt::AlignLeft},   {"距離", 700, Qt::AlignLeft},      {"予決", 1000, Qt::AlignLeft},
    {"ｸﾗｽ", 0, Qt::AlignLeft},       {"組", 400, Qt::AlignRight},       {"班組", 600, Qt::AlignHCenter},
    {"記録", 600, Qt::AlignHCenter}, {"ﾎﾟｲﾝﾄ", 700, Qt::AlignHCenter}, {"印刷", 600, Qt::AlignRight},
};

// Drops trailing whitespace only and keeps leading blanks, e.g. "  一般  " becomes "  一般".
QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// A null field reads as an empty string, so a missing value gives a blank cell.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

frmKSetGame::frmKSetGame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(competition::kFrmKSetGame));
    setWindowTitle(QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ一覧"));

    lstView = new QTreeWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setUniformRowHeights(true);
    lstView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstView->setColumnCount(ColCount);
    // A fixed-pitch font, so the twip widths below fit the column text.
    lstView->setFont(prn::makeFont(QStringLiteral("ＭＳ ゴシック"), 9, false));
    // Header clicks do nothing, so the rows keep the query's 競技番号, UID order that other windows
    // rely on when they read rows by position.
    lstView->header()->setSectionsClickable(false);
    lstView->header()->setStretchLastSection(false);
    QStringList titles;
    for (const Column& c : kColumns)
        titles << QString::fromUtf8(c.title);
    lstView->setHeaderLabels(titles);
    for (int i = 0; i < ColCount; ++i) {
        lstView->headerItem()->setTextAlignment(i, kColumns[i].align | Qt::AlignVCenter);
        lstView->setColumnWidth(i, ui::twipsToPixels(kColumns[i].width));
    }
    // Hidden but filled: its text is the key that selectedUids, selectUid and refreshStates
    // compare.
    lstView->setColumnHidden(ColUID, true);
    lstView->setContextMenuPolicy(Qt::CustomContextMenu);

    // Every command button gets the same 1230 × 510 twip size before fitCaption adjusts it to its
    // caption.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->resize(ui::twipsToPixels(1230), ui::twipsToPixels(510));
        return b;
    };
    CmdEntryList = button("CmdEntryList", "ｴﾝﾄﾘｰ一覧 (F1)");
    CmdKSetOrder = button("CmdKSetOrder", "ｴﾝﾄﾘｰｵｰﾀﾞｰ (F2)");
    CmdSetYHan = button("CmdSetYHan", "予選班組  (F3)");
    CmdKSetHan = button("CmdKSetHan", "決勝班組  (F4)");
    CmdPrintkyogi = button("CmdPrintkyogi", "競技印刷  (F5)");
    CmdLight = button("CmdLight", "電光出力  (F7)");
    CmdEnd = button("CmdEnd", "終了 (F10)");
    // The ｴﾝﾄﾘｰ button's light-board twin is shown only when gblnDenkoUse is set at construction.
    CmdLight->setVisible(gblnDenkoUse);
    for (QPushButton* b : {CmdEntryList, CmdKSetOrder, CmdSetYHan, CmdKSetHan, CmdPrintkyogi, CmdLight, CmdEnd})
        ui::fitCaption(b);

    connect(CmdEntryList, &QPushButton::clicked, this, &frmKSetGame::CmdEntryList_Click);
    connect(CmdKSetOrder, &QPushButton::clicked, this, &frmKSetGame::CmdKSetOrder_Click);
    connect(CmdSetYHan, &QPushButton::clicked, this, &frmKSetGame::CmdSetYHan_Click);
    connect(CmdKSetHan, &QPushButton::clicked, this, &frmKSetGame::CmdKSetHan_Click);
    connect(CmdPrintkyogi, &QPushButton::clicked, this, &frmKSetGame::CmdPrintkyogi_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmKSetGame::CmdEnd_Click);
    // A double-click acts on currentRow, which is the clicked row once the click has made it
    // current.
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    // With CustomContextMenu set, a right-click emits a position in viewport coordinates, which
    // lstView_MouseDown maps to the screen.
    connect(lstView, &QWidget::customContextMenuRequested, this, &frmKSetGame::lstView_MouseDown);
    // Returning true consumes the key; formKeyDown returns false for keys it does not map, so
    // those reach the focused control.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        // Keys typed while a button has the focus are the button's own.
        if (qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
            return false;
        return formKeyDown(e->key());
    });

    // Activation runs before GetListUp so that m_classes is already known when the fill decides
    // whether to write the ｸﾗｽ column.
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        ui::resizeForm(this, ui::twipsToPixels(8700), ui::twipsToPixels(2690));
        Form_Activate();
        GetListUp();
    });
}

frmKSetGame::~frmKSetGame() = default;

// Placement is attempted on every show until it succeeds once; m_placed keeps the result of
// placeTopLeft.
void frmKSetGame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_placed)
        m_placed = forms::placeTopLeft(this);
}

bool frmKSetGame::formKeyDown(int key)
{
    // F1–F5 and F10 run the same handlers as the buttons whose captions name those keys.
    switch (key) {
    case Qt::Key_F1: CmdEntryList_Click(); return true;
    case Qt::Key_F2: CmdKSetOrder_Click(); return true;
    case Qt::Key_F3: CmdSetYHan_Click(); return true;
    case Qt::Key_F4: CmdKSetHan_Click(); return true;
    case Qt::Key_F5: CmdPrintkyogi_Click(); return true;
    case Qt::Key_F10: CmdEnd_Click(); return true;
    default: return false;
    }
}

// Runs at construction and again on each activation, so a changed class-division setting resizes
// the list when the window is next activated.
void frmKSetGame::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        // A minimised or maximised window is put back to its normal size first, so the width set
        // below applies.
        if (isMinimized() || isMaximized())
            showNormal();
        // When the main window's menu check fails, nothing else in activation runs, and the class
        // flag and sizes keep their previous values.
        if (glngMainForm && !glngMainForm->funMenuAttribute(this))
            return;
        bool classes = false;
        // On a failed read, m_classes keeps its previous value and the class column is left as it
        // was.
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ui::MsgBox(QStringLiteral("[Form_Activate:") + kNoSetting, ui::vbCritical);
            return;
        }
        m_classes = classes;
        // 1800 twips when class divisions are on; otherwise the column is given no width and is
        // hidden.
        lstView->setColumnWidth(ColClass, ui::twipsToPixels(classes ? 1800 : 0));
        lstView->setColumnHidden(ColClass, !classes);
        // At least as wide as every shown column and the list's scroll bar need, so
        // the last column (印刷) is never cut.
        int listNeed = 2 * lstView->frameWidth() + lstView->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < ColCount; ++c)
            if (!lstView->isColumnHidden(c))
                listNeed += lstView->columnWidth(c);
        // The extra 2800 twips is the button strip that Form_Resize keeps to the right of the
        // list; the window is never narrower than 11500 (with classes) or 9700 twips.
        ui::resizeForm(this, std::max(ui::twipsToPixels(classes ? 11500 : 9700), listNeed + ui::twipsToPixels(2800)),
                       height());
        // The selection stays visible while another window has the focus.
        QPalette p = lstView->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        lstView->setPalette(p);
    });
}

namespace {

// A parameter query prepared once per fill or refresh and re-run for each event through
// showStates.
dao::QueryDef statusQuery()
{
    return gdbMeet.CreateQueryDef(QString(), QStringLiteral("PARAMETERS wUID Long; SELECT ゴール FROM 記録マスター WHERE UID = [wUID] "
                                                            " ORDER BY ゴール DESC"));
}

// 班 and 記録 of one event: seeded when it has rows in 記録マスター, its
// results in when the best of them has a goal time.
void showStates(QTreeWidgetItem* it, dao::QueryDef& status, const QVariant& uid)
{
    // A null UID is passed as a null parameter, which no row equals, so the event reads as not yet
    // seeded.
    status.SetParameter(QStringLiteral("wUID"), uid.isNull() ? QVariant() : QVariant(uid.toLongLong()));
    // Only the first row is read, so the descending ゴール order decides which row stands for the
    // event.
    dao::Recordset st = status.OpenRecordset(dao::dbOpenForwardOnly);
    // No rows in 記録マスター means the event has not been seeded, and its result column is left blank
    // rather than 未.
    if (st.IsEOF()) {
        it->setText(frmKSetGame::ColHan, QStringLiteral("未"));
        it->setText(frmKSetGame::ColResult, QString());
    } else {
        it->setText(frmKSetGame::ColHan, QStringLiteral("済"));
        const QVariant goal = st[QStringLiteral("ゴール")];
        // A null or blank ゴール in the first row shows 未, any other value 済.
        it->setText(frmKSetGame::ColResult, goal.isNull() || goal.toString().trimmed().isEmpty() ? QStringLiteral("未")
                                                                                               : QStringLiteral("済"));
    }
    // The recordset is closed on each call, while the query itself stays open for the next event.
    st.Close();
}

} // namespace

// Called from other windows after they change seeding or results, to update the list without
// losing the operator's place in it.
void frmKSetGame::refreshStates()
{
    TrapErrors(QStringLiteral("refreshStates"), [this] {
        QStringList uids, heats;
        // The same order as GetListUp, so the i-th UID here can be compared with the i-th list
        // row.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT UID, 組 FROM プログラム ORDER BY 競技番号, UID"),
                                                  dao::dbOpenForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            uids << text(rs[QStringLiteral("UID")]);
            heats << text(rs[QStringLiteral("組")]);
        }
        rs.Close();
        // The lists match only when they have the same length and the same UID at every position.
        bool same = uids.size() == lstView->topLevelItemCount();
        for (int i = 0; same && i < uids.size(); ++i)
            same = lstView->topLevelItem(i)->text(ColUID) == uids[i];
        if (!same) {
            // Events came or went (a final seeded, a swim-off): the list is
            // filled again with the same events current and selected.
            const QString current = currentRow() ? currentRow()->text(ColUID) : QString();
            QStringList selected;
            for (QTreeWidgetItem* it : selectedRows())
                selected << it->text(ColUID);
            const int scrolled = lstView->verticalScrollBar()->value();
            // A failed refill returns at once and leaves whatever rows it made.
            if (!GetListUp())
                return;
            for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = lstView->topLevelItem(i);
                if (it->text(ColUID) == current)
                    lstView->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
                it->setSelected(selected.contains(it->text(ColUID)));
            }
            // The restored value is a scroll offset, not a row, so it shows the same part of the
            // list only when the rows above it are unchanged.
            lstView->verticalScrollBar()->setValue(scrolled);
            return;
        }
        // Only 組, 班組 and 記録 are rewritten here; ﾎﾟｲﾝﾄ and 印刷 keep what the last fill wrote.
        dao::QueryDef status = statusQuery();
        for (int i = 0; i < uids.size(); ++i) {
            QTreeWidgetItem* it = lstView->topLevelItem(i);
            it->setText(ColHeats, heats[i]);
            // The UID text is turned back into a number for the query; an empty UID goes as null.
            showStates(it, status, uids[i].isEmpty() ? QVariant() : QVariant(uids[i].toLongLong()));
        }
        status.Close();
    });
}

// Clears the list and adds one row per programme row; the boolean comes from TrapErrors, so an
// error stops the fill with the rows made so far kept.
bool frmKSetGame::GetListUp()
{
    return TrapErrors(QStringLiteral("GetListUp"), [this] {
        lstView->clear();
        // One status query per fill, re-run for each event.
        dao::QueryDef status = statusQuery();
        // LEFT JOIN keeps events whose クラス番号 has no クラス row; their クラス名称 is null and their class
        // cell stays blank.
        dao::Recordset rs = gdbMeet.OpenRecordset(
            QStringLiteral("SELECT プログラム.*, クラス.クラス名称 FROM プログラム LEFT JOIN クラス ON "
                           "プログラム.クラス番号 = クラス.番号 ORDER BY 競技番号, UID"),
            dao::dbOpenForwardOnly);
        QList<QTreeWidgetItem*> rows;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // A field left empty (an imported or half-written row) shows
            // blank: one bad row must not hide the events after it.
            auto* it = new QTreeWidgetItem;
            const QVariant uid = rs[QStringLiteral("UID")];
            it->setText(ColUID, text(uid));
            it->setText(ColNo, text(rs[QStringLiteral("競技番号")]));
            it->setText(ColSex, records::funMojiOut(QStringLiteral("性別"), rs[QStringLiteral("性別")]));
            it->setText(ColKind, text(rs[QStringLiteral("種目")]));
            it->setText(ColDistance, text(rs[QStringLiteral("距離")]));
            it->setText(ColRound, text(rs[QStringLiteral("予決")]));
            // Only when class divisions are on and the class has a name: クラス番号 3 with the name "一般
            // " shows as "3:一般".
            if (m_classes) {
                const QString name = trimRight(text(rs[QStringLiteral("クラス名称")]));
                if (!name.isEmpty())
                    it->setText(ColClass, text(rs[QStringLiteral("クラス番号")]) + QLatin1Char(':') + name);
            }
            it->setText(ColHeats, text(rs[QStringLiteral("組")]));

            showStates(it, status, uid);

            // The ﾎﾟｲﾝﾄ cell stays blank unless Point converts to a nonzero value; then a 計算 of -1
            // shows 済 and any other value 未.
            if (funNullCnv(rs[QStringLiteral("Point")], 1, 0).toInt() != 0)
                it->setText(ColPoint, rs[QStringLiteral("計算")].toInt() == -1 ? QStringLiteral("済")
                                                                              : QStringLiteral("未"));
            it->setText(ColPrintNo, Nz(rs[QStringLiteral("印刷用番号")]).toString());
            // Each cell takes the alignment of its column from kColumns, matching the header set
            // in the constructor.
            for (int c = 0; c < ColCount; ++c)
                it->setTextAlignment(c, kColumns[c].align | Qt::AlignVCenter);
            rows << it;
            lstView->addTopLevelItem(it);
        }
        rs.Close();
        status.Close();
        // With rows present there is always a current row after a fill, set without selecting it,
        // so the single-event commands have an event.
        if (lstView->topLevelItemCount() > 0 && !lstView->currentItem())
            lstView->setCurrentItem(lstView->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        return true;
    });
}

// Counts every list row; programmeCount gives the same number.
int frmKSetGame::rowCount() const { return lstView->topLevelItemCount(); }

// Falls back to the first row when none is current; null only for an empty list.
QTreeWidgetItem* frmKSetGame::currentRow() const
{
    if (QTreeWidgetItem* it = lstView->currentItem())
        return it;
    return lstView->topLevelItemCount() > 0 ? lstView->topLevelItem(0) : nullptr;
}

// Walks rows by index, so the result is in list order, not the order in which rows were selected.
QList<QTreeWidgetItem*> frmKSetGame::selectedRows() const
{
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* it = lstView->topLevelItem(i); it->isSelected())
            out << it;
    return out;
}

QList<int32_t> frmKSetGame::selectedUids() const
{
    QList<int32_t> out;
    for (QTreeWidgetItem* it : selectedRows())
        out << it->text(ColUID).toInt();
    return out;
}

// The selection is cleared first, so on false (no row has that UID) nothing is left selected; on a
// match only the first matching row is taken.
bool frmKSetGame::selectUid(int32_t uid)
{
    lstView->clearSelection();
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lstView->topLevelItem(i);
        if (it->text(ColUID).toInt() == uid) {
            lstView->setCurrentItem(it);
            it->setSelected(true);
            lstView->scrollToItem(it);
            return true;
        }
    }
    return false;
}

// ---- commands ------------------------------------------------------------

void frmKSetGame::CmdEntryList_Click()
{
    // The entry list opens a new window each time and takes the event of this list's current row.
    TrapErrors(QStringLiteral("CmdEntryList_Click"),
               [] { forms::showForm(QString::fromUtf8(competition::kFrmKSetEntryList), forms::Show::New); });
}

void frmKSetGame::CmdKSetOrder_Click()
{
    TrapErrors(QStringLiteral("CmdKSetOrder_Click"), [this] {
        // The line-up window reads this list's current row when it loads, so it is not opened on
        // an empty list.
        if (rowCount() == 0) {
            ui::MsgBox(QStringLiteral("プログラム登録を行ってください。"), ui::vbInformation);
            return;
        }
        forms::showForm(QStringLiteral("frmKSetOrder"), forms::Show::New);
    });
}

void frmKSetGame::CmdSetYHan_Click()
{
    TrapErrors(QStringLiteral("CmdSetYHan_Click"), [this] {
        // funCheckHeatSeeding decides from this list whether preliminary seeding may start; on
        // false nothing opens.
        if (!funCheckHeatSeeding(this))
            return;
        forms::showForm(QStringLiteral("frmSetHan"), forms::Show::Front);
    });
}

void frmKSetGame::CmdKSetHan_Click()
{
    TrapErrors(QStringLiteral("CmdKSetHan_Click"), [this] {
        if (!funCheckFinalSeeding(this))
            return;
        // Final seeding opens only after funCheckFinalSeeding has passed.
        forms::showForm(QStringLiteral("frmKSetHan"), forms::Show::Fresh);
    });
}

void frmKSetGame::CmdPrintkyogi_Click()
{
    TrapErrors(QStringLiteral("CmdPrintkyogi_Click"),
               [] { forms::showForm(QString::fromUtf8(competition::kFrmPrintKyogi), forms::Show::Front); });
}

void frmKSetGame::CmdEnd_Click()
{
    // close goes through closeEvent, which may refuse.
    close();
}

// Copies the current event's 競技番号 into the main window's event box and sets heat 1, without a
// database read.
void frmKSetGame::lstView_DblClick()
{
    QTreeWidgetItem* cur = currentRow();
    if (!cur || !glngMainForm)
        return;
    if (QLineEdit* ev = glngMainForm->txtEvNo())
        ev->setText(cur->text(ColNo));
    if (QLineEdit* heat = glngMainForm->txtKumi())
        heat->setText(QStringLiteral("1"));
    // The tool bar's event list shows the same event as its boxes.
    if (QComboBox* list = glngMainForm->cmbProgLst()) {
        // The blocker keeps the combo's change handlers from running while its index is moved to
        // match the event number.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(glngMainForm->getProgListindex(cur->text(ColNo)));
    }
}

// The main window's seeding menu pops up only when at least one row is selected; pos is in
// viewport coordinates, hence the mapping from the viewport.
void frmKSetGame::lstView_MouseDown(const QPoint& pos)
{
    TrapErrors(QStringLiteral("lstView_MouseDown"), [&] {
        if (selectedRows().isEmpty() || !glngMainForm)
            return;
        if (QMenu* m = glngMainForm->mnuKSet())
            m->popup(lstView->viewport()->mapToGlobal(pos));
    });
}

void frmKSetGame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

// Lays out the list to the left and two button columns in a 2800-twip strip to the right, e.g. a
// 9700-twip window gives a 6900-twip list and buttons at 7100 and 8400 twips.
void frmKSetGame::Form_Resize()
{
    TrapErrors(QStringLiteral("Form_Resize"), [this] {
        if (isMinimized())
            return;
        // A window of 2800 twips or less is widened to 3000; that resize calls this method again,
        // and that call does the layout.
        if (ui::pixelsToTwips(width()) <= 2800) {
            ui::resizeForm(this, ui::twipsToPixels(3000), height());
            return;
        }
        // Below the buttons' width the list keeps no room at all rather
        // than a negative one.
        const int listW = std::max(0, ui::pixelsToTwips(width()) - 2800);
        // The list takes the full height; only its width changes with the window.
        ui::placeTwips(lstView, 0, 0, listW, ui::pixelsToTwips(height()));
        auto put = [](QPushButton* b, int x, int y) { b->move(ui::twipsToPixels(x), ui::twipsToPixels(y)); };
        // Rows at 75, 625, 1175 and 1725 twips; CmdEnd sits on the last row of the right column,
        // beside CmdLight.
        put(CmdEntryList, listW + 200, 75);
        put(CmdSetYHan, listW + 200, 625);
        put(CmdPrintkyogi, listW + 200, 1175);
        put(CmdLight, listW + 200, 1725);
        put(CmdKSetOrder, listW + 1500, 75);
        put(CmdKSetHan, listW + 1500, 625);
        put(CmdEnd, listW + 1500, 1725);
    });
}

int frmKSetGame::programmeCount() const
{
    return lstView->topLevelItemCount();
}

namespace {

// Builds the view other windows read from the column text of row r; the ｸﾗｽ text is included even
// when that column is hidden.
ProgrammeRow rowOf(const QTreeWidget* list, int r)
{
    const QTreeWidgetItem* it = list->topLevelItem(r);
    return {r, it->text(frmKSetGame::ColUID), it->text(frmKSetGame::ColNo), it->text(frmKSetGame::ColSex),
            it->text(frmKSetGame::ColKind), it->text(frmKSetGame::ColDistance), it->text(frmKSetGame::ColRound),
            it->text(frmKSetGame::ColClass)};
}

} // namespace

// Rows come out in list order, as selectedRows returns them.
QList<ProgrammeRow> frmKSetGame::selectedProgrammes() const
{
    QList<ProgrammeRow> rows;
    for (int r = 0; r < lstView->topLevelItemCount(); ++r)
        if (lstView->topLevelItem(r)->isSelected())
            rows.push_back(rowOf(lstView, r));
    return rows;
}

// Uses currentRow, so the first row stands in when none is current; nullopt only for an empty
// list.
std::optional<ProgrammeRow> frmKSetGame::currentProgramme() const
{
    if (QTreeWidgetItem* it = currentRow())
        return rowOf(lstView, lstView->indexOfTopLevelItem(it));
    return std::nullopt;
}

// Marks a row as seeded with its new heat count; the 記録 column is left unchanged, and a row number
// outside the list does nothing.
void frmKSetGame::showSeeded(int row, int heats)
{
    if (QTreeWidgetItem* it = lstView->topLevelItem(row)) {
        it->setText(ColHeats, QString::number(heats));
        it->setText(ColHan, QStringLiteral("済"));
    }
}

// Single selection while the row is made current, so that row becomes the only selected one; the
// previous mode, normally extended, is then restored.
void frmKSetGame::setCurrentProgramme(int row)
{
    QTreeWidgetItem* it = lstView->topLevelItem(row);
    if (!it)
        return;
    const auto mode = lstView->selectionMode();
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->setCurrentItem(it);
    lstView->setSelectionMode(mode);
    lstView->scrollToItem(it);
}

// Seeding and print windows are closed unconditionally; only a line-up window that keeps unsaved
// changes can stop this list from closing.
void frmKSetGame::closeEvent(QCloseEvent* e)
{
    bool cancel = false;
    TrapErrors(QStringLiteral("Form_Unload"), [&] {
        for (const char* name : {"frmSetHan", "frmKSetHan", competition::kFrmPrintKyogi})
            forms::closeForms(QString::fromUtf8(name));
        // Every line-up window is asked, even after one refused, so each
        // operator question comes once.
        for (QWidget* w : forms::openForms(QStringLiteral("frmKSetOrder"))) {
            QPointer<QWidget> order = w;
            forms::closeForm(order);
            QApplication::processEvents();
            const formtraits::Traits* t = formtraits::of(order);
            // The QPointer is null when the window has gone; a window still present whose traits
            // report unsaved changes cancels this close.
            if (order && t && t->unsaved && t->unsaved(order))
                cancel = true;
        }
        // The search and entry list windows are closed even when the close is about to be refused.
        forms::closeForms(QStringLiteral("frmKSetSearch"));
        forms::closeForms(QString::fromUtf8(competition::kFrmKSetEntryList));
    });
    if (cancel)
        e->ignore();
    else
        e->accept();
}
