/*
 * Searches the swimmer master for the search pop-up and pastes the picked swimmer's number into a
 * line-up window. Sex, mode, From and To boxes run along the top. cmbSex_Click and cmbFind_Click
 * enable only the boxes a mode uses. cmdFind_Click refuses empty conditions, then GetListUp builds
 * a parameterised query and fills the list. Clicking a row puts its number on the clipboard, sets
 * gblnSearchPicked to -1 and pastes into column 1 of the target grid's active row. gblnSearchOpen
 * records whether Form_Activate has finished its setup, and searchFor lets the line-up window fill
 * From and search.
 */
#include "competition/frmKSetSearch.h"

#include "competition/competitionforms.h"
#include "competition/frmKSetOrder.h"
#include "competition/orderrows.h"
#include "core/app/forms.h"
#include "core/app/mainform.h"
#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/lookups.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/grid.h"
#include "platform/ui/hourglass.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace competition {
// Is 0 until an activation with a line-up window open finishes its setup, then -1; the destructor
// resets it to 0.
int16_t gblnSearchOpen = 0;

void searchFor(const QString& text)
{
    // When no pop-up is found, nothing happens.
    auto* s = dynamic_cast<frmKSetSearch*>(forms::findForm(QString::fromUtf8(kFrmKSetSearch)));
    if (!s)
        return;
    // The text goes into From whatever the current sex and mode are; GetListUp uses those as they
    // stand.
    s->cmbSt->setEditText(text);
    s->GetListUp();
}
} // namespace competition

using namespace competition::order;

namespace {
// GetListUp and cmbFind_Click switch on these indexes: 0 and 3 use the To box, and 7 compares
// numbers.
const QStringList kModes = {QStringLiteral("全て"), QStringLiteral("氏名"), QStringLiteral("氏名(ｶﾅ)"),
                            QStringLiteral("生年月日"), QStringLiteral("所属名"), QStringLiteral("所属名(ｶﾅ)"),
                            QStringLiteral("加盟-登録団体"), QStringLiteral("地域団体№"), QStringLiteral("検索ｺｰﾄﾞ"),
                            QStringLiteral("日水連ｺｰﾄﾞ")};

// The main affiliation (name or kana) of a swimmer for the meet's slot.
QString mainAffiliation(int16_t slot, bool kana)
{
    // For kana, each full-width-digit column name 所属名称１ to ３ that is followed by ")" or "," in the
    // expression becomes its カナ column; a name followed by anything else is left unchanged.
    QString s = mainAffiliationSql(slot);
    if (kana)
        for (const char16_t* d : {u"１", u"２", u"３"})
            s.replace(QStringLiteral("所属名称") + QString::fromUtf16(d) + QLatin1Char(')'),
                      QStringLiteral("所属名称") + QString::fromUtf16(d) + QStringLiteral("カナ)"))
                .replace(QStringLiteral("所属名称") + QString::fromUtf16(d) + QLatin1Char(','),
                         QStringLiteral("所属名称") + QString::fromUtf16(d) + QStringLiteral("カナ,"));
    return s;
}
} // namespace

frmKSetSearch::frmKSetSearch(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(competition::kFrmKSetSearch));
    setWindowTitle(QStringLiteral("選手検索"));
    // Closing deletes the window, so the destructor runs and resets gblnSearchOpen.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* l1 = new QLabel(QStringLiteral("検索対象"), this);
    cmbFind = new QComboBox(this);
    cmbFind->setObjectName(QStringLiteral("cmbFind"));
    cmbFind->addItems(kModes);
    // No mode is selected at first; Form_Activate picks one.
    cmbFind->setCurrentIndex(-1);
    auto* l2 = new QLabel(QStringLiteral("性別"), this);
    cmbSex = new QComboBox(this);
    cmbSex->setObjectName(QStringLiteral("cmbSex"));
    cmbSex->addItems({QStringLiteral("全て"), QStringLiteral("男子"), QStringLiteral("女子")});
    cmbSex->setCurrentIndex(-1);
    auto* l3 = new QLabel(QStringLiteral("From"), this);
    cmbSt = new QComboBox(this);
    cmbSt->setObjectName(QStringLiteral("cmbSt"));
    // From and To are editable, and their item 全て counts as not typed (see typed()).
    cmbSt->setEditable(true);
    cmbSt->addItem(QStringLiteral("全て"));
    auto* l4 = new QLabel(QStringLiteral("To"), this);
    cmbEd = new QComboBox(this);
    cmbEd->setObjectName(QStringLiteral("cmbEd"));
    cmbEd->setEditable(true);
    cmbEd->addItem(QStringLiteral("全て"));
    cmdFind = new QPushButton(QStringLiteral("検索 (F2)"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    // put lays the controls out left to right in one row 60 twips from the top, with a 60-twip gap
    // after each.
    int x = 60;
    const auto put = [&x](QWidget* w, int width) {
        ui::placeTwips(w, x, 60, width, 330);
        x += width + 60;
    };
    put(l1, 800);
    put(cmbFind, 1500);
    put(l2, 450);
    put(cmbSex, 800);
    put(l3, 450);
    put(cmbSt, 1700);
    put(l4, 300);
    put(cmbEd, 1700);
    put(cmdFind, 1200);

    lstView = new QTreeWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setColumnCount(5);
    lstView->setHeaderLabels({QStringLiteral("№"), QStringLiteral("氏名"), QStringLiteral("性別"),
                              QStringLiteral("学年"), QStringLiteral("所属名")});
    const int widths[] = {500, 2000, 600, 700, 2000};
    for (int c = 0; c < 5; ++c)
        lstView->setColumnWidth(c, ui::twipsToPixels(widths[c]));

    connect(cmdFind, &QPushButton::clicked, this, &frmKSetSearch::cmdFind_Click);
    // activated fires only on a user's choice, not on setCurrentIndex, so Form_Activate calls the
    // click handlers itself after setting an index.
    connect(cmbFind, qOverload<int>(&QComboBox::activated), this, &frmKSetSearch::cmbFind_Click);
    connect(cmbSex, qOverload<int>(&QComboBox::activated), this, &frmKSetSearch::cmbSex_Click);
    connect(lstView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { lstView_ItemClick(it); });
    // Enter in From or To runs the search.
    for (QComboBox* box : {cmbSt, cmbEd})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, &frmKSetSearch::cmdFind_Click);
    // F2 anywhere in the window searches; other keys pass on.
    ui::installKeyPreview(this, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_F2)
            return false;
        cmdFind_Click();
        return true;
    });

    TrapErrors(QStringLiteral("Form_Load"), [this] {
        ui::resizeForm(this, ui::twipsToPixels(10290), ui::twipsToPixels(1995));
        records::funGetGameSetting(m_setting);
        // Option 3 shows age in column 3, so the heading changes to match.
        if (m_setting.iOpt[records::optGakko] == 3)
            lstView->headerItem()->setText(3, QStringLiteral("年齢"));
    });
}

frmKSetSearch::~frmKSetSearch()
{
    competition::gblnSearchOpen = 0;
}

void frmKSetSearch::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    if (QWidget* frame = parentWidget())
        frame->move(0, ui::twipsToPixels(2700));
}

void frmKSetSearch::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The list fills the area below the top row; it is left as it is when the window is shorter
    // than that row.
    const int top = cmbSt->geometry().bottom() + 1;
    if (height() >= top)
        lstView->setGeometry(0, top, width(), height() - top);
}

bool frmKSetSearch::typed(const QComboBox* box)
{
    return box->currentText() != QStringLiteral("全て");
}

void frmKSetSearch::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        // Cleared on every activation, before the early return.
        competition::gblnSearchPicked = 0;
        if (competition::gblnSearchOpen == -1)
            return;
        if (isMinimized() || isMaximized())
            showNormal();
        if (glngMainForm && !glngMainForm->funMenuAttribute(this))
            return;
        frmKSetOrder* order = competition::gobjOrderForm.data();
        // With no line-up window, cmbSex_Click at index 0 disables mode, From and To, then
        // cmbFind_Click enables From and To again showing 全て. gblnSearchOpen stays 0, so the next
        // activation repeats this.
        if (!order || forms::openForms(QString::fromUtf8(competition::kFrmKSetOrder)).isEmpty()) {
            cmbSex->setCurrentIndex(0);
            cmbSex_Click();
            cmbFind->setCurrentIndex(0);
            cmbFind_Click();
            return;
        }
        // A line-up sex of 3 selects 全て (index 0); 1 and 2 select 男子 and 女子.
        const int sex = order->GetSex() == 3 ? 0 : order->GetSex();
        // A sex change clears the list and the pick, since the old rows may be of the other sex.
        if (cmbSex->currentIndex() != sex) {
            cmbSex->setCurrentIndex(sex);
            cmbSex_Click();
            lstView->clear();
            m_picked = nullptr;
        }
        // The first time, mode 4 (所属名) is selected.
        if (cmbFind->currentIndex() < 0) {
            cmbFind->setCurrentIndex(4);
            cmbFind_Click();
        }
        // Later activations skip the setup until the window is destroyed.
        competition::gblnSearchOpen = -1;
    });
}

void frmKSetSearch::cmbSex_Click()
{
    // Modes apply only with a sex chosen; GetListUp ignores the mode when the sex index is 0 or
    // less.
    const bool some = cmbSex->currentIndex() == 1 || cmbSex->currentIndex() == 2;
    cmbFind->setEnabled(some);
    if (!some) {
        cmbSt->setEnabled(false);
        cmbEd->setEnabled(false);
    } else if (cmbFind->currentIndex() >= 0) {
        cmbFind_Click();
    }
}

void frmKSetSearch::cmbFind_Click()
{
    cmbSt->setEnabled(true);
    // Each mode change resets From to 全て. To stays usable only for modes 0 and 3; for any other
    // mode it is cleared and disabled.
    cmbSt->setCurrentIndex(0);
    cmbSt->setEditText(QStringLiteral("全て"));
    const int mode = cmbFind->currentIndex();
    if (mode == 0 || mode == 3) {
        cmbEd->setEnabled(true);
    } else {
        cmbEd->setEditText(QString());
        cmbEd->setEnabled(false);
    }
}

void frmKSetSearch::cmdFind_Click()
{
    TrapErrors(QStringLiteral("cmdFind_Click"), [this] {
        const QString from = cmbSt->currentText().trimmed(), to = cmbEd->currentText().trimmed();
        // Empty means blank after trimming. With both boxes enabled, both must be blank to refuse;
        // with only From enabled, From must be blank. 全て is not empty.
        if ((cmbEd->isEnabled() && cmbSt->isEnabled() && from.isEmpty() && to.isEmpty()) ||
            (!cmbEd->isEnabled() && cmbSt->isEnabled() && from.isEmpty())) {
            ui::MsgBox(QStringLiteral("条件が入力されていません。入力してください。"), ui::vbOKOnly, QStringLiteral("[Warning]"));
            cmbSt->setFocus();
            return;
        }
        // Mode 7 takes numbers: a typed From whose toInt() is 0 (for example "0" or letters) is
        // blanked and no search runs.
        if (cmbFind->currentIndex() == 7 && typed(cmbSt) && from.toInt() == 0) {
            cmbSt->setEditText(QString());
            return;
        }
        ui::Hourglass wait;
        GetListUp();
    });
}

bool frmKSetSearch::GetListUp()
{
    return TrapErrors(QStringLiteral("GetListUp"), [this]() -> bool {
        QVariant slotValue = 0;
        // The slot u chooses the affiliation column shown in column 4 and the expression used by
        // modes 4 and 5.
        if (!records::funTaikaiGetValue(QStringLiteral("選手使用所属"), slotValue)) {
            ShowErrText(QStringLiteral("GetListUp"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return false;
        }
        const int16_t u = int16_t(slotValue.toInt());
        // The LEFT JOIN leaves iGakuSort null when the trimmed school is not in mt1300, and column
        // 3 then stays empty.
        QString sql = QStringLiteral("SELECT 選手マスター.*, mt1300.iSort AS iGakuSort FROM 選手マスター"
                                     " LEFT JOIN mt1300 ON RTrim(選手マスター.学校) = RTrim(mt1300.sGaku)");
        dao::Params p;
        const int sex = cmbSex->currentIndex();
        // Sex 全て or none: every swimmer, ordered by number, and the mode is ignored.
        if (sex <= 0) {
            sql += QStringLiteral(" ORDER BY 選手番号");
        } else {
            sql += QStringLiteral(" WHERE 性別 = ?");
            p.add(sex);
            const int mode = cmbFind->currentIndex();
            const bool fromTyped = typed(cmbSt);
            const QString t = cmbSt->currentText().trimmed();
            // Typed values are bound, never pasted into the statement.
            const auto like = [&](const QString& column) {
                if (fromTyped) {
                    sql += QStringLiteral(" AND ") + column + QStringLiteral(" Like ?");
                    // The * wildcard makes this a prefix match: From ヤマ matches values starting
                    // with ヤマ. When From shows 全て, no condition is added, so all swimmers of that
                    // sex are listed.
                    p.add(t + QLatin1Char('*'));
                }
            };
            const auto range = [&](const QString& column, bool number) {
                const QString f = t, e = cmbEd->currentText().trimmed();
                const bool toTyped = typed(cmbEd);
                // Mode 7 binds integers; mode 3 binds the birth-date text as typed.
                const auto value = [number](const QString& v) { return number ? QVariant(v.toInt()) : QVariant(v); };
                const auto cond = [&](const char* op, const QString& v) {
                    sql += QStringLiteral(" AND ") + column + QLatin1Char(' ') + QLatin1String(op) + QStringLiteral(" ?");
                    p.add(value(v));
                };
                // Trace: From 1 and To 5 give >= 1 and <= 5. From 1 with To blank gives = 1. From
                // blank with To 5 gives = 5. From 全て with To 5 gives <= 5.
                if (fromTyped && toTyped) {
                    if (e.isEmpty())
                        cond("=", f);
                    else if (!f.isEmpty()) {
                        cond(">=", f);
                        cond("<=", e);
                    } else
                        cond("=", e);
                } else if (fromTyped) {
                    if (!f.isEmpty())
                        cond(">=", f);
                } else if (!e.isEmpty() && toTyped) {
                    cond("<=", e);
                }
            };
            switch (mode) {
            case 1: like(QStringLiteral("氏名")); sql += QStringLiteral(" ORDER BY 氏名, 選手番号"); break;
            case 2: like(QStringLiteral("カナ")); sql += QStringLiteral(" ORDER BY カナ, 選手番号"); break;
            case 3: range(QStringLiteral("生年月日"), false); sql += QStringLiteral(" ORDER BY 生年月日, 選手番号"); break;
            case 4:
            case 5: {
                const QString a = mainAffiliation(u, mode == 5);
                like(a);
                sql += QStringLiteral(" ORDER BY ") + a + QStringLiteral(", 選手番号");
                break;
            }
            case 6: like(QStringLiteral("日水連コード")); sql += QStringLiteral(" ORDER BY 日水連コード, 選手番号"); break;
            case 7: range(QStringLiteral("団体番号"), true); sql += QStringLiteral(" ORDER BY 団体番号, 選手番号"); break;
            case 8: like(QStringLiteral("検索コード")); sql += QStringLiteral(" ORDER BY 検索コード, 選手番号"); break;
            case 9: like(QStringLiteral("新日水連コード")); sql += QStringLiteral(" ORDER BY 新日水連コード, 選手番号"); break;
            default: sql += QStringLiteral(" ORDER BY 選手番号"); break;
            }
        }
        dao::Recordset rs = gdbMeet.OpenRecordset(sql, dao::dbOpenSnapshot, p);
        lstView->clear();
        m_picked = nullptr;
        // The column digit is full-width like the names in mainAffiliation: for example, u = 2
        // gives 所属名称２.
        const QString affColumn = QStringLiteral("所属名称") + QChar(u'０' + u);
        // Ages are counted at 基準日, or at 始期間 when 基準日 is not a valid date.
        QDate ref = dateOf(m_setting.基準日);
        if (!ref.isValid())
            ref = dateOf(m_setting.始期間);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto* it = new QTreeWidgetItem(lstView);
            it->setText(0, Nz(rs[QStringLiteral("選手番号")], 0).toString());
            it->setText(1, Nz(rs[QStringLiteral("氏名")]).toString());
            it->setText(2, records::funMojiOut(QStringLiteral("性別"), rs[QStringLiteral("性別")]));
            QString gaku;
            if (!rs[QStringLiteral("iGakuSort")].isNull()) {
                const int opt = m_setting.iOpt[records::optGakko];
                const QString school = rtrim(Nz(rs[QStringLiteral("学校")]).toString());
                const int grade = Nz(rs[QStringLiteral("学年")], 0).toInt();
                // Options 1 and 2 show the school with the grade appended ("X" in grade 3 gives
                // "X3"), or the school alone for grade 0. Option 3 shows the age right-justified
                // to 3 characters, and nothing without a valid birth date.
                if (opt == 1 || opt == 2)
                    gaku = grade == 0 ? school : school + QString::number(grade);
                else if (opt == 3) {
                    const QDate b = dateOf(rs[QStringLiteral("生年月日")]);
                    if (b.isValid())
                        gaku = QString::number(records::funAge(b, ref)).rightJustified(3);
                }
            }
            it->setText(3, gaku);
            it->setText(4, Nz(rs[affColumn]).toString());
        }
        rs.Close();
        return true;
    });
}

void frmKSetSearch::lstView_ItemClick(QTreeWidgetItem* item)
{
    TrapErrors(QStringLiteral("lstView_ItemClick"), [&] {
        // A null item reuses the last picked row.
        if (item)
            m_picked = item;
        frmKSetOrder* order = competition::gobjOrderForm.data();
        // Nothing is pasted without a line-up window, listed rows or a picked row.
        if (!order || lstView->topLevelItemCount() == 0 || !m_picked)
            return;
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(m_picked->text(0));
        competition::gblnSearchPicked = -1;
        ui::Grid* target = nullptr;
        // Table 2 always targets the leg grid; otherwise the target is the line-up window's active
        // control, and only when that control is a grid. The paste goes to column 1 of the active
        // row, and only when that row is 1 or more.
        if (order->GetTable() == 2)
            target = order->vasData2;
        else if (auto* g = qobject_cast<ui::Grid*>(order->activeControl()))
            target = g;
        if (target && target->ActiveRow() >= 1) {
            target->SetActiveCell(1, target->ActiveRow());
            target->ClipboardPaste();
        }
        // Focus returns to the line-up window even when nothing was pasted.
        order->activateWindow();
        order->setFocus();
    });
}
