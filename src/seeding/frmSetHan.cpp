/*
 * Edits the preliminary seeding settings and seeds the chosen heats and timed finals. Each
 * control's click handler writes straight into the working values in m_work. Form_Load fills both
 * the controls and m_work from the 大会設定 row. chkSave compares m_work with that row, and SaveData
 * writes it back through guarded::run under LOCK_TAIKAI. Ticks in the class list are different:
 * they go to 複数クラス指定 at once, and Form_Activate rebuilds the list from the tables each time.
 * CmdHan_Click first stores any pending change, because Module3 reads the stored settings, then
 * seeds every picked event in one call and prints their start lists.
 */
#include "seeding/frmSetHan.h"

#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/db/dblock.h"
#include "core/db/meetdb.h"
#include "core/text/errbox.h"
#include "core/text/values.h"
#include "platform/text/vbfunc.h"
#include "platform/ui/fkeys.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "reports/mdlreport.h"
#include "seeding/module3.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Shown by Form_Load, Form_Activate, chkSave and SaveData whenever the settings row or value
// cannot be read.
const QString kNoSettings = QStringLiteral("大会設定の管理ﾃｰﾌﾞﾙがありません。このDBは使用できません。");
// The column order is a contract: chkSave reads columns 0 to 8 by position and treats 5 to 7 as
// Booleans, and kColumns must list the same names in the same order for the reader of m_loaded.
const QString kStored = QStringLiteral(
    "SELECT iHan, iHan1, iHan2, iHan3, iMultiClass2, bAve, bMultiClass, bStartList, 組内最少人数 FROM 大会設定");
const QStringList kColumns = {QStringLiteral("iHan"),         QStringLiteral("iHan1"),      QStringLiteral("iHan2"),
                              QStringLiteral("iHan3"),        QStringLiteral("iMultiClass2"), QStringLiteral("bAve"),
                              QStringLiteral("bMultiClass"),  QStringLiteral("bStartList"), QStringLiteral("組内最少人数")};

// Every radio button gets the fixed height of 300 twips; only its left edge, top and width vary.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    ui::placeTwips(b, left, top, width, 300);
    return b;
}

QGroupBox* frame(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* f = new QGroupBox(caption, parent);
    ui::placeTwips(f, left, top, width, height);
    return f;
}

} // namespace

// Controls are built before Form_Load, because Form_Load checks buttons by index. The reader is
// installed before Form_Load, whose last step is m_loaded.take().
frmSetHan::frmSetHan(QWidget* parent) : QWidget(parent)
{
    seeding::setUpWindow(this, QStringLiteral("frmSetHan"), QStringLiteral("予選班組"), 8600, 5730);
    buildControls();
    ui::installFunctionKeys(this);
    m_loaded.setReader([] { return guarded::readRow(kStored, kColumns); });
    Form_Load();
}

void frmSetHan::buildControls()
{
    QGroupBox* method = frame(this, QStringLiteral("班組方法"), 120, 60, 2160, 2160);
    const QStringList methods = {QStringLiteral("単純"), QStringLiteral("平均"), QStringLiteral("混合"),
                                 QStringLiteral("単純(逆順)"), QStringLiteral("自由設定")};
    // Slot 0 of optHan stays null, so the button index equals the stored iHan value; for example,
    // the fifth button sets iHan 5 and enables frmFree.
    for (int i = 1; i <= 5; ++i) {
        optHan[size_t(i)] = option(method, QStringLiteral("optHan%1").arg(i), methods[i - 1], 240, 20 + i * 360, 1800);
        connect(optHan[size_t(i)], &QRadioButton::clicked, this, [this, i] { optHan_Click(i); });
    }

    frmFree = frame(this, QStringLiteral("自由設定条件"), 2400, 60, 3840, 2160);
    frmFree->setObjectName(QStringLiteral("frmFree"));
    // Each row pairs two buttons with a pointer to the member of Working they set to 1 or 2.
    const struct {
        const char* label;
        const char* a;
        const char* b;
        std::array<QRadioButton*, 3>* opts;
        int16_t Working::*value;
    } rows[] = {{"優先順位", "ﾀｲﾑ順", "登録№順", &optHan1, &Working::iHan1},
                {"組内優先", "ｾﾝﾀｰｺｰｽ", "水路順", &optHan2, &Working::iHan2},
                {"開始組", "1組目", "最終組", &optHan3, &Working::iHan3}};
    int row = 0;
    for (const auto& r : rows) {
        // Rows sit 600 twips apart, so their tops are 420, 1020 and 1620.
        const int top = 420 + row * 600;
        auto* label = new QLabel(QString::fromUtf8(r.label), frmFree);
        ui::placeTwips(label, 180, top, 960, 300);
        // One group per row, so each row keeps its own choice.
        auto* box = new QWidget(frmFree);
        ui::placeTwips(box, 1140, top, 2640, 300);
        for (int i = 1; i <= 2; ++i) {
            QRadioButton* b = option(box, QStringLiteral("optHan%1_%2").arg(row + 1).arg(i),
                                     QString::fromUtf8(i == 1 ? r.a : r.b), (i - 1) * 1320, 0, 1260);
            (*r.opts)[size_t(i)] = b;
            // The member pointer is copied into the lambda because rows is a local array that is
            // gone once buildControls returns.
            const auto value = r.value;
            connect(b, &QRadioButton::clicked, this, [this, value, i] { m_work.*value = int16_t(i); });
        }
        ++row;
    }

    QGroupBox* minimum = frame(this, QStringLiteral("組内最低人数"), 120, 2340, 1800, 780);
    cmbNinsu = new QComboBox(minimum);
    cmbNinsu->setObjectName(QStringLiteral("cmbNinsu"));
    ui::placeTwips(cmbNinsu, 240, 330, 1320, 330);
    const QStringList counts = {QStringLiteral("３人"), QStringLiteral("４人"), QStringLiteral("５人"),
                                QStringLiteral("６人"), QStringLiteral("７人"), QStringLiteral("８人"),
                                QStringLiteral("９人"), QStringLiteral("10人")};
    // Each item's data holds its count, 3 to 10, so Form_Load can find the item for a stored count
    // with findData.
    for (int n = 3; n <= 10; ++n)
        cmbNinsu->addItem(counts[n - 3], n);
    cmbNinsu->setCurrentIndex(-1);
    // activated fires only on the operator's choice. An item with no data leaves m_work.minimum
    // unchanged.
    connect(cmbNinsu, &QComboBox::activated, this, [this] {
        if (cmbNinsu->currentData().isValid())
            m_work.minimum = int16_t(cmbNinsu->currentData().toInt());
    });

    // In every pair, button 0 sets the member to true and button 1 sets it to false, so index 0
    // always means yes.
    auto pair = [this](QGroupBox* f, std::array<QRadioButton*, 2>& opts, const QString& name, const QString& a,
                       const QString& b, bool Working::*value) {
        opts[0] = option(f, name + QStringLiteral("0"), a, 180, 330, 900);
        opts[1] = option(f, name + QStringLiteral("1"), b, 1080, 330, 1080);
        connect(opts[0], &QRadioButton::clicked, this, [this, value] { m_work.*value = true; });
        connect(opts[1], &QRadioButton::clicked, this, [this, value] { m_work.*value = false; });
    };
    pair(frame(this, QStringLiteral("数平均化"), 2040, 2340, 2280, 780), optAve, QStringLiteral("optAve"),
         QStringLiteral("行う"), QStringLiteral("行わない"), &Working::bAve);
    pair(frame(this, QStringLiteral("ｽﾀｰﾄﾘｽﾄ印刷"), 4440, 2340, 2280, 780), optStList, QStringLiteral("optStList"),
         QStringLiteral("行う"), QStringLiteral("行わない"), &Working::bStartList);

    frmMultiClass = frame(this, QStringLiteral("複数ｸﾗｽ指定"), 120, 3240, 2280, 780);
    frmMultiClass->setObjectName(QStringLiteral("frmMultiClass"));
    pair(frmMultiClass, optClass, QStringLiteral("optClass"), QStringLiteral("あり"), QStringLiteral("なし"),
         &Working::bMultiClass);
    // optClass_Click also enables or disables the class list and frmMultiClass2; pair has already
    // connected the handler that sets bMultiClass.
    connect(optClass[0], &QRadioButton::clicked, this, [this] { optClass_Click(0); });
    connect(optClass[1], &QRadioButton::clicked, this, [this] { optClass_Click(1); });

    frmMultiClass2 = frame(this, QStringLiteral("複数ｸﾗｽ指定処理"), 120, 4140, 2640, 1140);
    frmMultiClass2->setObjectName(QStringLiteral("frmMultiClass2"));
    // optClass2 is indexed from 1 like the stored iMultiClass2, so slot 0 stays null.
    optClass2[1] = option(frmMultiClass2, QStringLiteral("optClass2_1"), QStringLiteral("優先順なし(混在)"), 180, 330, 2400);
    optClass2[2] = option(frmMultiClass2, QStringLiteral("optClass2_2"), QStringLiteral("優先順あり(ｸﾗｽNo順)"), 180, 720,
                          2400);
    for (int i = 1; i <= 2; ++i)
        connect(optClass2[size_t(i)], &QRadioButton::clicked, this, [this, i] { m_work.iMultiClass2 = int16_t(i); });

    lstList = new QListWidget(this);
    lstList->setObjectName(QStringLiteral("lstList"));
    ui::placeTwips(lstList, 2880, 3300, 3840, 1980);
    // itemChanged also fires when Form_Activate adds items and sets their ticks; lstList_Click
    // ignores those while m_filling is set.
    connect(lstList, &QListWidget::itemChanged, this, &frmSetHan::lstList_Click);

    QGroupBox* print = frame(this, QStringLiteral("印刷設定"), 6840, 2340, 1620, 1680);
    // CmdExit prints unless Preview is chosen.
    Option1 = option(print, QStringLiteral("Option1"), QStringLiteral("印刷"), 180, 330, 1320);
    Option2 = option(print, QStringLiteral("Option2"), QStringLiteral("プレビュー"), 180, 690, 1320);
    Option1->setChecked(true);
    CmdExit = new QPushButton(QStringLiteral("実行 (F4)"), print);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    ui::placeTwips(CmdExit, 120, 1080, 1380, 450);
    connect(CmdExit, &QPushButton::clicked, this, &frmSetHan::CmdExit_Click);

    auto button = [this](const QString& name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        ui::placeTwips(b, 6840, top, 1620, 495);
        return b;
    };
    CmdHan = button(QStringLiteral("CmdHan"), QStringLiteral("班組 (F3)"), 120);
    CmdSave = button(QStringLiteral("CmdSave"), QStringLiteral("保存 (F5)"), 720);
    CmdEnd = button(QStringLiteral("CmdEnd"), QStringLiteral("終了 (F10)"), 1320);
    connect(CmdHan, &QPushButton::clicked, this, &frmSetHan::CmdHan_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmSetHan::CmdSave_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &frmSetHan::CmdEnd_Click);
}

void frmSetHan::Form_Load()
{
    TrapErrors(QStringLiteral("Form_Load"), [this] {
        if (!records::funGetGameSetting(m_game)) {
            ShowErrText(QStringLiteral("Form_Load"), kNoSettings);
            return;
        }
        const records::typGameSetting& g = m_game;
        // A stored value without a button stops the loading: no later choice is set.
        auto choose = [](auto& opts, int value) {
            if (value < 1 || value >= int(opts.size()))
                vb::Raise(vb::errSubscript);
            opts[size_t(value)]->setChecked(true);
        };
        choose(optHan, g.iHan);
        // optHan_Click is called by hand because setChecked does not emit clicked; it stores iHan
        // and enables frmFree to match.
        optHan_Click(g.iHan);
        choose(optHan1, g.iHan1);
        choose(optHan2, g.iHan2);
        choose(optHan3, g.iHan3);
        choose(optClass2, g.iMultiClass2);
        // The working values are copied here for the same reason: setting a button from code runs
        // none of the click lambdas.
        m_work.iHan1 = g.iHan1, m_work.iHan2 = g.iHan2, m_work.iHan3 = g.iHan3, m_work.iMultiClass2 = g.iMultiClass2;
        optAve[g.bAve ? 0 : 1]->setChecked(true);
        optStList[g.bStartList ? 0 : 1]->setChecked(true);
        optClass[g.bMultiClass ? 0 : 1]->setChecked(true);
        // optClass_Click both stores bMultiClass and sets whether the class list can be used.
        optClass_Click(g.bMultiClass ? 0 : 1);
        m_work.bAve = g.bAve, m_work.bStartList = g.bStartList;
        // A stored count outside 3 to 10 gives index -1. Then no item is shown and the working
        // minimum becomes 0.
        const int at = cmbNinsu->findData(int(g.iOpt[records::optKumiMin]));
        cmbNinsu->setCurrentIndex(at);
        m_work.minimum = at >= 0 ? g.iOpt[records::optKumiMin] : int16_t(0);
        // The loaded values become the baseline that SaveData's stale check compares against.
        m_loaded.take();
    });
}

void frmSetHan::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    seeding::placeOnce(this, 0, 3600, m_placed);
}

void frmSetHan::Form_Activate()
{
    TrapErrors(QStringLiteral("Form_Activate"), [this] {
        // If the main form refuses this window, the class list is not rebuilt.
        if (glngMainForm && !glngMainForm->funMenuAttribute(this))
            return;
        bool classes = false;
        if (!records::funTaikaiGetValue(QStringLiteral("クラス分け"), classes)) {
            ShowErrText(QStringLiteral("Form_Activate"), kNoSettings);
            return;
        }
        // The class controls appear only when the meet uses classes.
        frmMultiClass->setVisible(classes);
        frmMultiClass2->setVisible(classes);
        lstList->setVisible(classes);
        // m_filling stops lstList_Click from writing back the ticks set while the list is
        // refilled.
        m_filling = true;
        lstList->clear();
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号,クラス名称 FROM クラス ORDER BY 番号"),
                                                  dao::dbOpenForwardOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Each item shows the class name and keeps the class number in UserRole, which
            // lstList_Click writes.
            auto* item = new QListWidgetItem(Nz(rs.Value(1), QString()).toString(), lstList);
            item->setData(Qt::UserRole, rs.Value(0));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        dao::Recordset ticks =
            gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号 FROM 複数クラス指定 ORDER BY 番号"), dao::dbOpenForwardOnly);
        // Each stored number is compared with every item, so a stored number with no class item
        // ticks nothing.
        for (; !ticks.IsEOF(); ticks.MoveNext())
            for (int i = 0; i < lstList->count(); ++i)
                if (lstList->item(i)->data(Qt::UserRole).toInt() == ticks.Value(0).toInt())
                    lstList->item(i)->setCheckState(Qt::Checked);
        m_filling = false;
    });
    // The flag is cleared again here because an error raised inside the lambda skips its own
    // reset.
    m_filling = false;
}

void frmSetHan::optHan_Click(int index)
{
    m_work.iHan = int16_t(index);
    // frmFree is enabled only for method 5.
    frmFree->setEnabled(index == 5);
}

void frmSetHan::optClass_Click(int index)
{
    m_work.bMultiClass = index == 0;
    // Index 0 is yes: only then can classes be ticked and their order chosen.
    lstList->setEnabled(index == 0);
    frmMultiClass2->setEnabled(index == 0);
}

void frmSetHan::lstList_Click(QListWidgetItem* item)
{
    // This also ignores the change events that Form_Activate causes while it fills the list.
    if (m_filling || !item)
        return;
    // The tick is stored at once, under the lock of the basic items.
    if (!DBWrite_Check(LOCK_KIHON, true)) {
        subLockRefused(LOCK_KIHON);
        return;
    }
    // The level is recorded so that the catch rolls back only a transaction opened here.
    const int level = gwsMeet->TransactionLevel();
    try {
        const QVariant no = item->data(Qt::UserRole);
        gwsMeet->BeginTrans();
        if (item->checkState() == Qt::Checked) {
            // The row is inserted only when it is missing, so ticking a class that is already
            // stored adds no second row.
            dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT 番号 FROM 複数クラス指定 WHERE 番号 = ?"),
                                                      dao::dbOpenForwardOnly, dao::Params{no});
            if (rs.IsEOF())
                gdbMeet.Execute(QStringLiteral("INSERT INTO 複数クラス指定 (番号) VALUES (?)"), dao::Params{no});
        } else {
            gdbMeet.Execute(QStringLiteral("DELETE FROM 複数クラス指定 WHERE 番号 = ?"), dao::Params{no});
        }
        gwsMeet->CommitTrans();
    } catch (const std::exception& e) {
        if (gwsMeet->TransactionLevel() > level)
            RollbackMeet();
        // The lock is released on the failing path as well as after the commit.
        DBWrite_Check(LOCK_KIHON, false);
        ShowErrBox(QStringLiteral("lstList_Click"), e);
        return;
    }
    DBWrite_Check(LOCK_KIHON, false);
}

bool frmSetHan::chkSave(bool quiet)
{
    // differs stays false when the row is missing or an error ends the lambda, so a close then
    // needs no question.
    bool differs = false;
    TrapErrors(QStringLiteral("chkSave"), [&] {
        dao::Recordset rs = gdbMeet.OpenRecordset(kStored, dao::dbOpenForwardOnly);
        if (rs.IsEOF()) {
            if (!quiet)
                ShowErrText(QStringLiteral("chkSave"), kNoSettings);
            return;
        }
        // The order matches kStored. Booleans are written as -1 and 0 so they compare with the
        // stored Booleans read below.
        const int shown[] = {m_work.iHan,         m_work.iHan1,          m_work.iHan2,
                             m_work.iHan3,        m_work.iMultiClass2,   m_work.bAve ? -1 : 0,
                             m_work.bMultiClass ? -1 : 0, m_work.bStartList ? -1 : 0, m_work.minimum};
        for (int i = 0; i < 9 && !differs; ++i) {
            const QVariant v = rs.Value(i);
            // A stored Boolean reads -1 or 0, whatever true it holds.
            const int stored = i >= 5 && i <= 7 ? (vb::CBool(v) ? -1 : 0) : v.toInt();
            // A null column never counts as a change. For example, a stored bAve of true reads -1,
            // and with m_work.bAve false the shown value is 0, so differs becomes true and the
            // loop stops.
            differs = !v.isNull() && stored != shown[i];
        }
    });
    return differs;
}

bool frmSetHan::SaveData()
{
    guarded::Save save;
    // The write runs under the meet-settings lock. The stale callback reports whether the stored
    // row has changed since the last take, and reload refills the window from it.
    save.locks = {LOCK_TAIKAI};
    save.proc = QStringLiteral("SaveData");
    save.stale = [this] { return m_loaded.changed(); };
    save.accept = [this] { m_loaded.take(); };
    save.reload = [this] { Form_Load(); };
    save.write = [this] {
        // The row is checked first because the UPDATE has no WHERE clause: with no row it would
        // change nothing and still return true.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT iHan FROM 大会設定"), dao::dbOpenForwardOnly);
        if (rs.IsEOF()) {
            ShowErrText(QStringLiteral("SaveData"), kNoSettings);
            return false;
        }
        rs.Close();
        gdbMeet.Execute(QStringLiteral("UPDATE 大会設定 SET bAve = ?, bMultiClass = ?, bStartList = ?, 組内最少人数 = ?, "
                                       "iHan = ?, iHan1 = ?, iHan2 = ?, iHan3 = ?, iMultiClass2 = ?"),
                        dao::Params{m_work.bAve ? -1 : 0, m_work.bMultiClass ? -1 : 0, m_work.bStartList ? -1 : 0,
                                    m_work.minimum, m_work.iHan, m_work.iHan1, m_work.iHan2, m_work.iHan3,
                                    m_work.iMultiClass2});
        return true;
    };
    save.baseline = [this] { m_loaded.take(); };
    return guarded::run(save) == guarded::Result::Saved;
}

void frmSetHan::CmdSave_Click()
{
    // The confirmation appears only when guarded::run reports Saved.
    if (SaveData())
        ui::MsgBox(QStringLiteral("設定内容を保存しました。"), ui::vbInformation);
}

std::vector<seeding::ProgrammeItem> frmSetHan::events() const
{
    // Events given through setSelectedEvents take precedence. Otherwise the programme list's
    // selection is read at the time of the click.
    return m_events.empty() ? seeding::selectedProgrammeItems() : m_events;
}

void frmSetHan::CmdHan_Click()
{
    TrapErrors(QStringLiteral("CmdHan_Click"), [this] {
        // The engine seeds with the stored options: what the window shows is stored first.
        if (chkSave() && !SaveData())
            return;
        // picked keeps list order, and the uids passed to the engine follow it.
        const std::vector<seeding::ProgrammeItem> picked = events();
        if (picked.empty()) {
            ui::MsgBox(QStringLiteral("班組するﾌﾟﾛｸﾞﾗﾑを選択してください。"), ui::vbOKOnly, QStringLiteral("Warning"));
            return;
        }
        // One row of another round rejects the whole selection, and the message names the first
        // such event.
        for (const seeding::ProgrammeItem& it : picked) {
            const QString round = vb::RTrim(it.round);
            if (round != QStringLiteral("予選") && round != QStringLiteral("タイム決勝")) {
                ui::MsgBox(QStringLiteral("「予選」と「タイム決勝」のみ選択することが出来ます。") +
                               QStringLiteral(" [競技No:") + vb::RTrim(it.eventNo) + QStringLiteral("]"),
                           ui::vbOKOnly, QStringLiteral("Warning"));
                return;
            }
        }
        // The uids go to the engine; their texts go to the start list print.
        std::vector<int32_t> uids;
        QStringList uidTexts;
        for (const seeding::ProgrammeItem& it : picked) {
            uids.push_back(it.uid);
            uidTexts << QString::number(it.uid);
        }
        // A single pool is loaded for all events, so the entry and team tables are read once
        // rather than once per event.
        Module3::EntrantPool pool;
        pool.load();
        // For each event that is written, the callback marks its programme-list row with the
        // number of heats.
        const std::vector<int16_t> results = Module3::funYosenHanList(
            uids,
            [&](int32_t uid, int heats) {
                for (const seeding::ProgrammeItem& it : picked)
                    if (it.uid == uid)
                        seeding::markSeeded(it.row, heats);
            },
            &pool);
        bool seeded = false;
        // Any result other than seeded ends the click. A failure also stops the engine's loop, so
        // later events have no result at all.
        for (int16_t r : results) {
            if (r != Module3::hanSeeded)
                return;   // a warning or a failure: no start list, no closing message
            seeded = true;
        }
        // The start list is printed only when the operator chose to print it. A negative return
        // skips the closing message.
        if (optStList[0]->isChecked() && seeding::printStartList(uidTexts, false, QStringLiteral("CmdHan_Click")) < 0)
            return;
        if (seeded)
            ui::MsgBox(QStringLiteral("班組処理が終了しました。"), ui::vbInformation);
    });
}

void frmSetHan::CmdExit_Click()
{
    if (Option1->isChecked())
        mdlReport::funPrint(this);
    else
        mdlReport::funPreview(this);
}

void frmSetHan::CmdEnd_Click()
{
    close();
}

void frmSetHan::closeEvent(QCloseEvent* e)
{
    // With nothing changed, the window closes without asking.
    if (!chkSave()) {
        e->accept();
        return;
    }
    switch (ui::MsgBox(QStringLiteral("内容が変更されています。保存しますか？"), ui::vbYesNoCancel, QStringLiteral("Warning"))) {
    case ui::vbYes:
        // Answering yes closes only if the save succeeds; a refused or failed save keeps the
        // window open, and so does cancel.
        if (SaveData())
            e->accept();
        else
            e->ignore();
        break;
    case ui::vbNo:
        e->accept();
        break;
    default:
        e->ignore();
        break;
    }
}
