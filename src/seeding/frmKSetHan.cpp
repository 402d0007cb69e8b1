/*
 * Seeds a later round of one stroke, distance and sex from the results of an earlier round. Three
 * lists hold the candidate events: cmbPgm1 the source (予選 or 準決勝), cmbPgm2 an optional Ｂ決勝, and
 * cmbPgm3 the target (準決勝, 決勝 or Ａ決勝). They are filled for the programme row the form was opened
 * with (m_hub). In class mode they are limited to that row's class unless 複数ｸﾗｽに班組 is ticked.
 * Choosing a source lists its results with a tick column. cmdHan_Click rebuilds Module3::Ranked
 * values from that list's text and passes them to funJunKetuHan or funKessyouHan. It can then
 * print start lists and round results and refreshes line-ups. Code-driven selection goes through
 * choose(), which sets the index quietly and then calls the matching click handler directly.
 */
#include "seeding/frmKSetHan.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/meetdb.h"
#include "core/records/codewords.h"
#include "core/records/gamesetting.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/print/surface.h"
#include "platform/text/vbfunc.h"
#include "platform/text/widthconv.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "seeding/module3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

const QString kNoTable = QStringLiteral("ﾌﾟﾛｸﾞﾗﾑﾃｰﾌﾞﾙに対象のﾃﾞｰﾀがありません。このDBは使用できません。");
const QString kWarning = QStringLiteral("[Warning]");

// Pads on the right to n characters and never cuts a longer text.
QString leftIn(const QString& s, int n) { return s.size() >= n ? s : s + QString(n - s.size(), u' '); }
QString rightIn(const QString& s, int n) { return s.size() >= n ? s : QString(n - s.size(), u' ') + s; }

// The fixed-width text of one event of the three lists.
QString eventText(const dao::Recordset& rs, bool classMode)
{
    // Builds the fixed columns, each followed by a blank: event number right-aligned in 4, stroke
    // padded to 7 and widened, distance padded to 5 and narrowed, round padded to 3 and widened.
    // The fixed font of the lists keeps these columns aligned.
    QString t = rightIn(Nz(rs.Value(QStringLiteral("競技番号")), QString()).toString(), 4) + u' ';
    t += records::funMojiOut(QStringLiteral("性別"), rs.Value(QStringLiteral("性別"))) + u' ';
    t += widthconv::toWide(leftIn(Nz(rs.Value(QStringLiteral("種目")), QString()).toString(), 7)) + u' ';
    t += widthconv::toNarrow(leftIn(Nz(rs.Value(QStringLiteral("距離")), QString()).toString(), 5)) + u' ';
    t += widthconv::toWide(leftIn(Nz(rs.Value(QStringLiteral("予決")), QString()).toString(), 3)) + u' ';
    if (classMode) {
        const QString name = vb::Trim(Nz(rs.Value(QStringLiteral("クラス名称")), QString()).toString()).left(8);
        // "00" is prefixed and the last 2 characters kept, so class 7 becomes "07". cmbPgm3_Click
        // reads these two trailing characters back as the class number.
        const QString no = QStringLiteral("00") + Nz(rs.Value(QStringLiteral("クラス番号")), QString()).toString();
        t += widthconv::toWide(name) + u':' + no.right(2);
    }
    return t;
}

int32_t uidOf(const QComboBox* list)
{
    // No selection gives UID 0, which matches no programme row.
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

} // namespace

frmKSetHan::frmKSetHan(const seeding::ProgrammeItem& hubRow, QWidget* parent) : QWidget(parent), m_hub(hubRow)
{
    seeding::setUpWindow(this, QStringLiteral("frmKSetHan"), QStringLiteral("決勝班組"), 8715, 5970);
    buildControls();
    ui::installFunctionKeys(this);
    // The argument 0 limits the lists to the hub's class when class mode is on.
    List_Set(0);
}

void frmKSetHan::buildControls()
{
    auto label = [this](const QString& name, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        ui::placeTwips(l, 120, top, 1140, 300);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), 150);
    Label2 = label(QStringLiteral("Label2"), 510);
    Label3 = label(QStringLiteral("Label3"), 870);
    // A fixed-pitch face is needed so the padded columns from eventText line up.
    QFont fixed(prn::mapFaceName(QStringLiteral("ＭＳ ゴシック")));
    fixed.setPointSizeF(9);
    auto combo = [&](const QString& name, int top) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setFont(fixed);
        ui::placeTwips(c, 1320, top, 6015, 330);
        return c;
    };
    cmbPgm1 = combo(QStringLiteral("cmbPgm1"), 120);
    cmbPgm2 = combo(QStringLiteral("cmbPgm2"), 480);
    cmbPgm3 = combo(QStringLiteral("cmbPgm3"), 840);
    // activated fires only on a user's choice. Changes made in code reach the handlers through
    // choose().
    connect(cmbPgm1, &QComboBox::activated, this, [this] { cmbPgm1_Click(); });
    connect(cmbPgm2, &QComboBox::activated, this, [this] { cmbPgm2_Click(); });
    connect(cmbPgm3, &QComboBox::activated, this, [this] { cmbPgm3_Click(); });

    auto printFrame = [this](const QString& caption, int left, int first) {
        auto* f = new QGroupBox(caption, this);
        ui::placeTwips(f, left, 1320, 2520, 780);
        // OptList 0 and 1 belong to the start-list frame, and 2 and 3 to the results frame.
        // cmdHan_Click reads only 0 and 2.
        OptList[size_t(first)] = new QRadioButton(QStringLiteral("行う"), f);
        OptList[size_t(first + 1)] = new QRadioButton(QStringLiteral("行わない"), f);
        for (int i = 0; i < 2; ++i) {
            OptList[size_t(first + i)]->setObjectName(QStringLiteral("OptList%1").arg(first + i));
            ui::placeTwips(OptList[size_t(first + i)], 180 + i * 1080, 330, 1080, 300);
        }
        // Both frames start set to not print.
        OptList[size_t(first + 1)]->setChecked(true);
    };
    printFrame(QStringLiteral("スタートリスト印刷"), 240, 0);
    printFrame(QStringLiteral("種目別競技結果印刷"), 2880, 2);

    chkHan = new QCheckBox(QStringLiteral("複数ｸﾗｽに班組"), this);
    chkHan->setObjectName(QStringLiteral("chkHan"));
    ui::placeTwips(chkHan, 360, 2220, 2400, 300);
    connect(chkHan, &QCheckBox::clicked, this, [this] { chkHan_Click(); });
    Label4 = new QLabel(QStringLiteral("該当する次種目【クラス】を選択して下さい。"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    ui::placeTwips(Label4, 360, 2520, 6000, 300);
    Label4->setVisible(false);

    lstView = new QTreeWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setColumnCount(5);
    lstView->setHeaderLabels({QStringLiteral("不参加"), QStringLiteral("選手名"), QStringLiteral("ﾀｲﾑ"),
                              QStringLiteral("ｸﾗｽ"), QStringLiteral("ﾘﾚｰ選手")});
    lstView->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ui::placeTwips(lstView, 120, 2880, 6855, 2535);

    auto button = [this](const QString& name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        ui::placeTwips(b, 5760, top, 1575, 495);
        return b;
    };
    cmdHan = button(QStringLiteral("cmdHan"), QStringLiteral("班組 (F3)"), 1425);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("終了 (F10)"), 2145);
    connect(cmdHan, &QPushButton::clicked, this, &frmKSetHan::cmdHan_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmKSetHan::cmdClose_Click);
}

void frmKSetHan::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    seeding::placeOnce(this, 0, 3600, m_placed);
}

void frmKSetHan::Form_Activate()
{
    if (glngMainForm)
        glngMainForm->funMenuAttribute(this);
}

void frmKSetHan::addItems(QComboBox* list, const QString& round, int classFrom, int classTo, bool classCondition)
{
    // Both sides are trimmed so padded column values and parameter values compare equal.
    QString sql = QStringLiteral(
        "PARAMETERS wSex Integer, wKind Text, wDistance Text, wYoketu Text, wClassFrom Long, wClassTo Long; "
        "SELECT プログラム.*, クラス.クラス名称 FROM プログラム LEFT JOIN クラス ON プログラム.クラス番号 = クラス.番号"
        " WHERE 性別 = [wSex] AND Trim(種目) = Trim([wKind]) AND Trim(距離) = Trim([wDistance])"
        " AND Trim(予決) = Trim([wYoketu])");
    // The class bounds are applied only when asked for. Otherwise wClassFrom and wClassTo are
    // bound but unused.
    if (classCondition)
        sql += QStringLiteral(" AND クラス番号 between [wClassFrom] And [wClassTo]");
    sql += QStringLiteral(" ORDER BY 競技番号, UID");
    dao::QueryDef q = gdbMeet.CreateQueryDef(QString(), sql);
    q.SetParameter(QStringLiteral("wSex"), records::funMojiCov(QStringLiteral("性別"), m_hub.sex));
    q.SetParameter(QStringLiteral("wKind"), vb::RTrim(m_hub.stroke));
    q.SetParameter(QStringLiteral("wDistance"), vb::RTrim(m_hub.distance));
    q.SetParameter(QStringLiteral("wYoketu"), round);
    q.SetParameter(QStringLiteral("wClassFrom"), classFrom);
    q.SetParameter(QStringLiteral("wClassTo"), classTo);
    dao::Recordset rs = q.OpenRecordset(dao::dbOpenForwardOnly);
    // The list's signals stay quiet while it is filled.
    const QSignalBlocker quiet(list);
    for (; !rs.IsEOF(); rs.MoveNext())
        list->addItem(eventText(rs, m_classMode), rs.Value(QStringLiteral("UID")));
    // Nothing is chosen after filling. List_Set makes the default choices afterwards.
    list->setCurrentIndex(-1);
}

void frmKSetHan::List_Set(int16_t severalClasses)
{
    TrapErrors(QStringLiteral("List_Set"), [&] {
        bool classes = false;
        // When the setting cannot be read, the form stays with empty lists.
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ShowErrText(QStringLiteral("Form_Load"), QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。"));
            return;
        }
        m_classMode = classes;
        chkHan->setVisible(m_classMode);
        lstView->setColumnWidth(0, ui::twipsToPixels(1000));
        lstView->setColumnWidth(1, ui::twipsToPixels(2500));
        lstView->setColumnWidth(2, ui::twipsToPixels(1000));
        // The class column is hidden outside class mode. Column 4 is always hidden but carries the
        // relay legs that rankedList reads back.
        lstView->setColumnWidth(3, ui::twipsToPixels(m_classMode ? 1800 : 0));
        lstView->setColumnHidden(3, !m_classMode);
        lstView->setColumnHidden(4, true);

        // The class range: all classes while 複数ｸﾗｽに班組 is ticked, else the
        // class of the programme list's event (read from the event itself
        // when its row shows no class).
        int from = 0, to = 0;
        // Outside class mode from and to stay 0, which addItems ignores because classCondition is
        // false.
        if (m_classMode && severalClasses == 1)
            from = 1, to = 99;
        else if (m_classMode) {
            // A class text such as "3:…" gives 3. Without a colon, the hub event's own class
            // number is read, and Null becomes 0.
            from = m_hub.classText.contains(u':') ? m_hub.classText.section(u':', 0, 0).trimmed().toInt()
                                                   : vb::CInt(Nz(gdbMeet.OpenRecordset(
                                                                        QStringLiteral("SELECT クラス番号 FROM プログラム WHERE UID = ?"),
                                                                        dao::dbOpenForwardOnly, dao::Params{m_hub.uid})
                                                                     .Value(0),
                                                                 0));
            to = from;
        }
        for (QComboBox* c : {cmbPgm1, cmbPgm2, cmbPgm3}) {
            const QSignalBlocker quiet(c);
            c->clear();
        }
        // The source list holds both 予選 and 準決勝 events, in that order.
        addItems(cmbPgm1, QStringLiteral("予選"), from, to, m_classMode);
        addItems(cmbPgm1, QStringLiteral("準決勝"), from, to, m_classMode);
        {
            const QSignalBlocker quiet(cmbPgm2);
            // cmbPgm2 starts with a blank item whose data is 0, so "no Ｂ決勝" can be chosen. That is
            // why its default below checks count() > 1 and picks index 1.
            cmbPgm2->addItem(QString(), 0);
            cmbPgm2->setCurrentIndex(-1);
        }
        addItems(cmbPgm2, QStringLiteral("Ｂ決勝"), from, to, m_classMode);
        addItems(cmbPgm3, QStringLiteral("準決勝"), from, to, m_classMode);
        addItems(cmbPgm3, QStringLiteral("決勝"), from, to, m_classMode);
        addItems(cmbPgm3, QStringLiteral("Ａ決勝"), from, to, m_classMode);

        const QString round = vb::Trim(m_hub.round);
        QComboBox* own = nullptr;
        auto labels = [&](const char* a, const char* b, const char* c) {
            Label1->setText(QString::fromUtf8(a));
            Label2->setText(QString::fromUtf8(b));
            Label3->setText(QString::fromUtf8(c));
        };
        // The hub's own round decides the labels and which list should show the hub. A 準決勝 hub
        // also starts in semi-final mode. Any other round returns before any default is chosen.
        if (round == QStringLiteral("予選"))
            labels("予選", "Ｂ決勝", "決勝(Ａ決勝)"), own = cmbPgm1;
        else if (round == QStringLiteral("準決勝"))
            labels("予選/準決勝", "", "準決勝/決勝"), own = cmbPgm1, m_semiFinal = true;
        else if (round == QStringLiteral("決勝"))
            labels("予選/準決勝", "Ｂ決勝", "決勝"), own = cmbPgm3;
        else if (round == QStringLiteral("Ａ決勝"))
            labels("予選/準決勝", "Ｂ決勝", "Ａ決勝"), own = cmbPgm3;
        else if (round == QStringLiteral("Ｂ決勝"))
            labels("予選/準決勝", "Ｂ決勝", "Ａ決勝"), own = cmbPgm2;
        else
            return;
        // The hub's UID can be absent from its list, in which case the defaults below apply.
        const int at = own->findData(m_hub.uid);
        if (at >= 0)
            choose(own, at);
        // Defaults are made in list order and each one runs its handler. A 準決勝 target chosen for
        // cmbPgm3 therefore clears cmbPgm2 afterwards.
        if (cmbPgm1->currentIndex() < 0 && cmbPgm1->count() > 0)
            choose(cmbPgm1, 0);
        if (cmbPgm2->currentIndex() < 0 && cmbPgm2->count() > 1)
            choose(cmbPgm2, 1);
        if (cmbPgm3->currentIndex() < 0 && cmbPgm3->count() > 0)
            choose(cmbPgm3, 0);
    });
}

void frmKSetHan::choose(QComboBox* list, int index)
{
    {
        // Only the index changes here. The handler is then run exactly once, directly. With index
        // -1 each handler returns at once because nothing is chosen.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
    if (list == cmbPgm1)
        cmbPgm1_Click();
    else if (list == cmbPgm2)
        cmbPgm2_Click();
    else if (list == cmbPgm3)
        cmbPgm3_Click();
}

QString frmKSetHan::roundOf(const QString& proc, QComboBox* list, bool& ok) const
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 予決 FROM プログラム WHERE UID = ?"),
                                              dao::dbOpenForwardOnly, dao::Params{uidOf(list)});
    // No row means a missing event, including the UID 0 of an empty selection.
    ok = !rs.IsEOF();
    if (!ok) {
        ShowErrText(proc, kNoTable);
        return QString();
    }
    return vb::Trim(Nz(rs.Value(0), QString()).toString());
}

void frmKSetHan::cmbPgm1_Click()
{
    TrapErrors(QStringLiteral("cmbPgm1_Click"), [this] {
        if (cmbPgm1->currentIndex() < 0)
            return;
        bool ok = false;
        const QString round = roundOf(QStringLiteral("cmbPgm1_Click"), cmbPgm1, ok);
        if (!ok)
            return;
        // When the source is 準決勝, the Ｂ決勝 choice is cleared.
        if (round == QStringLiteral("準決勝"))
            choose(cmbPgm2, -1);
        // Class 0 is passed here. In class mode, cmbPgm3_Click refreshes the list again with the
        // target's class.
        funEntryListUp(0);
    });
}

void frmKSetHan::cmbPgm2_Click()
{
    TrapErrors(QStringLiteral("cmbPgm2_Click"), [this] {
        // The leading blank item counts as no choice.
        if (cmbPgm2->currentIndex() < 0 || vb::Trim(cmbPgm2->currentText()).isEmpty())
            return;
        bool ok = true;
        if (cmbPgm1->currentIndex() >= 0) {
            // Choosing a Ｂ決勝 clears a 準決勝 source, and below a 準決勝 target as well.
            if (roundOf(QStringLiteral("cmbPgm2_Click"), cmbPgm1, ok) == QStringLiteral("準決勝"))
                choose(cmbPgm1, -1);
            if (!ok)
                return;
        }
        if (cmbPgm3->currentIndex() >= 0 &&
            roundOf(QStringLiteral("cmbPgm2_Click"), cmbPgm3, ok) == QStringLiteral("準決勝"))
            choose(cmbPgm3, -1);
    });
}

void frmKSetHan::cmbPgm3_Click()
{
    TrapErrors(QStringLiteral("cmbPgm3_Click"), [this] {
        if (cmbPgm3->currentIndex() < 0)
            return;
        bool ok = false;
        const QString round = roundOf(QStringLiteral("cmbPgm3_Click"), cmbPgm3, ok);
        if (!ok)
            return;
        // This follows the target's round and replaces the value List_Set derived from the hub.
        m_semiFinal = round == QStringLiteral("準決勝");
        if (m_semiFinal)
            choose(cmbPgm2, -1);
        if (m_classMode)
            funEntryListUp(int16_t(cmbPgm3->currentText().right(2).toInt()));
    });
}

void frmKSetHan::chkHan_Click()
{
    // All three lists and their choices are rebuilt. A tick widens the class range to 1 to 99.
    List_Set(chkHan->isChecked() ? 1 : 0);
    Label4->setVisible(chkHan->isChecked());
}

bool frmKSetHan::funEntryListUp(int16_t classNo)
{
    return TrapErrors(QStringLiteral("funEntryListUp"), [&] {
        if (cmbPgm1->currentIndex() < 0)
            return false;
        std::vector<Module3::ResultRow> rows;
        if (!Module3::readRoundResults(QStringLiteral("funEntryListUp"), uidOf(cmbPgm1), classNo, rows))
            return false;
        // The list is cleared only after the results were read, so a failed read leaves the
        // previous rows in place.
        lstView->clear();
        for (const Module3::ResultRow& r : rows) {
            auto* item = new QTreeWidgetItem(lstView);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            // The number is right-aligned in 5 characters. rankedList trims and parses it back.
            item->setText(0, rightIn(QString::number(r.ranked.number), 5));
            item->setText(1, r.name);
            item->setText(2, r.ranked.time);
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The class appears as "number:name", and rankedList reads only the part before the
            // colon.
            item->setText(3, m_classMode ? QString::number(r.ranked.classNo) + u':' + r.className : QString());
            item->setText(4, r.ranked.legs);
        }
        return true;
    });
}

std::vector<Module3::Ranked> frmKSetHan::rankedList() const
{
    std::vector<Module3::Ranked> list;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lstView->topLevelItem(i);
        Module3::Ranked r;
        r.ticked = it->checkState(0) == Qt::Checked;
        // The visible texts are the only path from the results to Module3, so any change to the
        // column formats in funEntryListUp must keep them parseable here.
        r.number = it->text(0).trimmed().toInt();
        r.time = it->text(2);
        r.classNo = m_classMode ? int16_t(it->text(3).section(u':', 0, 0).toInt()) : int16_t(0);
        r.legs = it->text(4);
        list.push_back(r);
    }
    return list;
}

void frmKSetHan::cmdHan_Click()
{
    TrapErrors(QStringLiteral("cmdHan_Click"), [this] {
        auto warn = [](const QString& text) { ui::MsgBox(text, ui::vbOKOnly, kWarning); };
        if (lstView->topLevelItemCount() == 0)
            return warn(Label1->text() + QStringLiteral("の競技が行われていません。確認してください。"));
        if (cmbPgm1->currentIndex() < 0)
            return warn(Label1->text() + QStringLiteral("を選択して下さい。"));
        // A target is needed whether or not 複数ｸﾗｽに班組 is ticked.
        if (cmbPgm3->currentIndex() < 0)
            return warn(Label3->text() + QStringLiteral("を選択して下さい。"));
        // A UID is 0 when nothing is chosen.
        const int32_t source = uidOf(cmbPgm1), target = uidOf(cmbPgm3);
        if (source == target)
            return warn(QStringLiteral("同じ競技番号が選択されています。確認してください。"));
        // In semi-final mode any Ｂ決勝 choice is ignored.
        const int32_t bFinal = m_semiFinal ? 0 : uidOf(cmbPgm2);
        // The Ｂ決勝 comes before the target in the order used for printing and line-ups.
        std::vector<int32_t> seeded{target};
        if (bFinal > 0)
            seeded = {bFinal, target};
        // What the operator agrees to overwrite is checked again when the rows are written.
        std::vector<int32_t> group{target};
        // The stamp covers the target and then the Ｂ決勝. It is taken before the question below so
        // that the writers can detect heat rows that changed in between.
        if (bFinal > 0)
            group.push_back(bFinal);
        const QString seen = Module3::heatRowsStamp(group);
        // Because of &&, the question is asked only when the target already has heat rows.
        if (Module3::hasHeatRows(target) &&
            ui::MsgBox(QStringLiteral("既に班組が行われています。続けますか？"), ui::vbOKCancel, kWarning) != ui::vbOK)
            return;
        const std::vector<Module3::Ranked> list = rankedList();
        // A semi-final is seeded with 0 as its Ｂ決勝.
        const bool done = m_semiFinal ? Module3::funJunKetuHan(list, source, 0, target, seen)
                                      : Module3::funKessyouHan(list, source, bFinal, target, seen);
        // Nothing is printed or refreshed unless the seeding reports success.
        if (!done)
            return;
        if (OptList[0]->isChecked()) {
            QStringList uids;
            for (int32_t uid : seeded)
                uids << QString::number(uid);
            seeding::printStartList(uids, true, QStringLiteral("cmdHan_Click"));
        }
        if (OptList[2]->isChecked())
            seeding::printRoundResults(source, QStringLiteral("cmdHan_Click"));
        // Line-ups are refreshed whether or not any printing was chosen.
        seeding::refreshAndOpenLineUps(seeded);
    });
}

void frmKSetHan::cmdClose_Click()
{
    close();
}
