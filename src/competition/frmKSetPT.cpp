/*
 * Shows one day's timing log in a fixed-size list window. The constructor builds a seven-column
 * list and four buttons, then reads today's log once through subReadPTLog. Each log line is
 * decoded from CP932 and split by parseRecord into a frame text and its arrival time. A frame of
 * 15 or more characters is listed only when its 15th character is G or L; shorter frames are
 * always listed. The columns are cut from fixed positions in the frame. On first show the window
 * moves to the top right of the main window's inner area, and every button closes it.
 */
#include "competition/frmKSetPT.h"

#include "competition/competitionforms.h"
#include "core/app/appstate.h"
#include "core/app/mainform.h"
#include "core/text/errbox.h"
#include "platform/text/cp932.h"
#include "platform/ui/twips.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// One record of the log: a quoted frame text, a comma and the time the frame
// came in. Returns false for a line that is not such a record.
bool parseRecord(const QString& line, QString& frame, QTime& at)
{
    const QString s = line.trimmed();
    if (!s.startsWith(QLatin1Char('"')))
        return false;
    // The search for the closing quote starts after the opening one, so the frame text cannot hold
    // a quote.
    const int close = s.indexOf(QLatin1Char('"'), 1);
    if (close < 0)
        return false;
    // For "ABC",… the closing quote is at 4, so mid(1, 3) gives ABC.
    frame = s.mid(1, close - 1);
    QString rest = s.mid(close + 1).trimmed();
    if (!rest.startsWith(QLatin1Char(',')))
        return false;
    rest = rest.mid(1).trimmed();
    // Strips # and quote marks, so a time wrapped in either parses the same as a bare one.
    rest.remove(QLatin1Char('#'));
    rest.remove(QLatin1Char('"'));
    // Full date-time forms are tried first; only the time of day is kept and the date is dropped.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(rest, QString::fromLatin1(f));
        if (dt.isValid()) {
            at = dt.time();
            return true;
        }
    }
    // Then a bare time; H:mm:ss also takes a one-digit hour.
    for (const char* f : {"HH:mm:ss", "H:mm:ss"}) {
        const QTime t = QTime::fromString(rest, QString::fromLatin1(f));
        if (t.isValid()) {
            at = t;
            return true;
        }
    }
    // A record whose time matches none of the forms is skipped by the caller.
    return false;
}

} // namespace

frmKSetPT::frmKSetPT(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(competition::kFrmKSetPT));
    setWindowTitle(QStringLiteral("保存ＰＴデータ表示"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    setFixedSize(ui::twipsToPixels(4875), ui::twipsToPixels(3045));

    lstPT = new QTreeWidget(this);
    lstPT->setObjectName(QStringLiteral("lstPT"));
    lstPT->setRootIsDecorated(false);
    lstPT->setColumnCount(7);
    lstPT->setHeaderLabels({QStringLiteral("時間"), QStringLiteral("着順"), QStringLiteral("水路"),
                            QStringLiteral("タイム"), QString(), QString(), QString()});
    // Widths are in twips, like the window and control placements.
    const int widths[] = {900, 500, 500, 1000, 300, 1600, 200};
    for (int i = 0; i < 7; ++i)
        lstPT->setColumnWidth(i, ui::twipsToPixels(widths[i]));
    ui::placeTwips(lstPT, 0, 0, 4815, 2295);

    // The index is also the slot in cmdPT, which has 11 entries so that slot 10 fits.
    auto button = [this](int index, const QString& caption, int l, int t, int w, int h) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("cmdPT_%1").arg(index));
        ui::placeTwips(b, l, t, w, h);
        connect(b, &QPushButton::clicked, this, &QWidget::close);
        cmdPT[index] = b;
    };
    button(1, QStringLiteral("ﾃﾞｰﾀｺﾋﾟｰ (F1)"), 60, 2340, 1365, 510);
    // Between the two buttons: the label over the two small move buttons.
    auto* move = new QLabel(QStringLiteral("表示データ移動"), this);
    move->setObjectName(QStringLiteral("lblMove"));
    move->setAlignment(Qt::AlignCenter);
    ui::placeTwips(move, 1470, 2340, 1905, 255);
    button(2, QStringLiteral("▲"), 1920, 2640, 495, 230);
    button(3, QStringLiteral("▼"), 2430, 2640, 495, 230);
    button(10, QStringLiteral("終了 (F5)"), 3420, 2340, 1365, 510);

    // The log is read only here; it is not read again while the window stays open.
    TrapErrors(QStringLiteral("Form_Load"), [this] { subReadPTLog(logPath()); });
}

frmKSetPT::~frmKSetPT() = default;

QString frmKSetPT::logPath(const QDate& day)
{
    // A default (invalid) date means today. The file name is the day as eight digits (year, month,
    // day) plus .Log, in the Log folder under the program path.
    const QDate d = day.isValid() ? day : QDate::currentDate();
    return funPathJoin(funPathJoin(gstrAppPath, QStringLiteral("Log")), d.toString(QStringLiteral("yyyyMMdd")) +
                                                                           QStringLiteral(".Log"));
}

void frmKSetPT::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // At the top right of the main window's inner area.
    if (QWidget* frame = parentWidget(); !m_placed && frame && glngMainForm) {
        frame->move(std::max(0, glngMainForm->innerWidth() - frame->width()), 0);
        m_placed = true;
    }
}

void frmKSetPT::subReadPTLog(const QString& path)
{
    TrapErrors(QStringLiteral("subReadPTLog"), [&] {
        // The list is cleared before the open, so an unreadable or missing file leaves it empty.
        lstPT->clear();
        QFile f(path);
        // No log yet today: an empty list says so well enough.
        if (!f.open(QIODevice::ReadOnly))
            return;
        // Lines are split on LF only; a trailing CR goes away through trimmed() in parseRecord.
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            QString frame;
            QTime at;
            if (!parseRecord(cp932::decode(raw), frame, at))
                continue;
            // The kind is the 15th character (index 14); a shorter frame has none and shows an
            // empty kind column.
            const QChar kind = frame.size() >= 15 ? frame.at(14) : QChar();
            if (frame.size() >= 15 && kind != QLatin1Char('G') && kind != QLatin1Char('L'))
                continue;
            auto* it = new QTreeWidgetItem(lstPT);
            it->setText(0, at.toString(QStringLiteral("HH:mm:ss")));
            // mid() on a short frame yields short or empty text, so short frames still list
            // without error.
            it->setText(1, frame.mid(4, 1));
            it->setText(2, frame.mid(3, 1));
            it->setText(3, frame.mid(5, 8));
            it->setText(4, frame.size() >= 15 ? QString(kind) : QString());
            it->setText(5, frame);
        }
    });
}
