// The point-system listing: the meet's point options and every point table
// with the points of places 1 to 20, 50 tables a page.
#include "core/db/meetdb.h"
#include "platform/text/vbfunc.h"
#include "reports/listing/listing.h"
#include "reports/listing/paging.h"

namespace reports::listing {

using mdlReport::RenderArgs;

namespace {

// Fifty rows 4 apart, starting at the header's 52, end at 248, above the frame's bottom at 271.
constexpr int32_t kTablesPerPage = 50;

// Holds one SWPNT row: its FLDA number and the points for places 1 to 20.
struct PointTable {
    QVariant no;
    QVariant points[20];
};

double funRpt010400HDR(prn::Surface& s, const QString& font)
{
    return header(QStringLiteral("funRpt010400HDR"), [&] {
        // The five point options are read again on every page. When 大会設定 is empty, the header
        // raises errNoCurrentRecord instead of drawing.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT FLDB, FLDC, FLDD, FLDE, FLDF FROM 大会設定"),
                                                  dao::dbOpenForwardOnly);
        if (rs.IsEOF()) vb::Raise(dao::errNoCurrentRecord, dao::ErrorText(dao::errNoCurrentRecord));
        QVariant opt[5];
        for (int i = 0; i < 5; ++i) opt[i] = rs.Value(i);
        rs.Close();

        s.setDrawWidth(1);
        s.setDrawStyle(0);
        for (double y : {9.0, 15.0, 38.0, 44.0, 50.0, 271.0}) s.Line(12, y, 200, y);
        s.Line(12, 9, 12, 271);
        s.Line(68, 9, 68, 15);
        s.Line(48, 15, 48, 38);
        s.Line(44, 38, 44, 44);
        // Draws twenty place columns 9 apart from x 20. Only the first is solid and the rest are
        // dotted; style 0 is restored afterwards for the right edge.
        for (int c = 1; c <= 20; ++c) {
            if (c > 1) s.setDrawStyle(2);
            s.Line(20 + 9 * (c - 1), 44, 20 + 9 * (c - 1), 271);
        }
        s.setDrawStyle(0);
        s.Line(200, 9, 200, 271);

        s.setFontName(font);
        s.setFontSize(11);
        at(s, 18, 10, QStringLiteral("ポイント・システム設定"));
        at(s, 158, 10, mdlReport::funFooterDate());
        static const char* labels[] = {"対象コード", "性    別", "対象競技", "同 順 位", "有 効 桁"};
        static const QStringList words[] = {
            {QStringLiteral("加盟団体番号"), QStringLiteral("所属名№"), QStringLiteral("団体コード"), QStringLiteral("検索コード")},
            {QStringLiteral("総合"), QStringLiteral("男女別"), QStringLiteral("総合・男女別")},
            {QStringLiteral("全競技"), QStringLiteral("決勝のみ"), QStringLiteral("決勝・タイム決勝")},
            {QStringLiteral("同得点"), QStringLiteral("分割(切り捨て)"), QStringLiteral("分割(四捨五入)")},
            {QStringLiteral("整数値"), QStringLiteral("小数点以下第1位")},
        };
        for (int i = 0; i < 5; ++i) {
            const double y = 17 + 4 * i;
            at(s, 20, y, QString::fromUtf8(labels[i]));
            const QString w = word(opt[i], words[i]);
            // A code the options do not know prints as it is stored.
            at(s, 55, y, w.isEmpty() ? str(opt[i]) : w);
        }
        at(s, 18, 39, QStringLiteral("ポイント表"));
        s.setFontSize(9);
        at(s, 14, 46, QStringLiteral("No."));
        for (int n = 1; n <= 20; ++n) at(s, 22 + 9 * (n - 1), 46, rAlign(QString::number(n), 2) + QStringLiteral("位"));
        // Table rows start at 52, just below the rule at 50.
        return 52.0;
    });
}

} // namespace

int32_t funRpt010400(RenderArgs& a)
{
    return guarded(QStringLiteral("funRpt010400"), [&] {
        std::vector<PointTable> tables;
        // All tables are loaded in FLDA order before paging. 'B' + n for n from 0 to 19 gives the
        // columns FLDB to FLDU.
        dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT * FROM SWPNT ORDER BY FLDA"), dao::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            PointTable t;
            t.no = rs.Value(QStringLiteral("FLDA"));
            for (int n = 0; n < 20; ++n) t.points[n] = rs.Value(QStringLiteral("FLD") + QChar('B' + n));
            tables.push_back(std::move(t));
        }
        rs.Close();

        return drawPages(a, pagesOf(int32_t(tables.size()), kTablesPerPage), QStringLiteral("funRpt010400"), [&](int32_t page) {
            prn::Surface& s = a.target;
            const double y0 = funRpt010400HDR(s, a.req.gstrFontName1);
            s.setFontName(a.req.gstrFontName1);
            s.setFontSize(9);
            const size_t from = size_t(page - 1) * kTablesPerPage;
            // Page p shows the tables from (p − 1) × 50 onward, so page 2 starts at table 50.
            for (size_t i = from; i < tables.size() && i < from + kTablesPerPage; ++i) {
                const double y = y0 + 4.0 * double(i - from);
                at(s, 14, y, rAlign(tables[i].no, 3));
                // Each place prints 9 to the right of the one before, from x 22. A null point
                // prints as " 0.0".
                for (int n = 0; n < 20; ++n)
                    at(s, 22 + 9 * n, y, tables[i].points[n].isNull() ? QStringLiteral(" 0.0") : numText(tables[i].points[n]));
            }
        });
    });
}

} // namespace reports::listing
