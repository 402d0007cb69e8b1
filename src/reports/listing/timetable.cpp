/*
 * Reads programme event rows, groups row indexes into pages by day, looks up class names and
 * paints one event line in one of four column layouts. readProgRow turns a recordset row into a
 * ProgRow. paginateDays works only on the rows' day texts, so callers collect those first.
 * SubDrawProgLine takes a row plus a class name, which funGetClassName can supply from the row's
 * classNo. It then moves the caller's x forward column by column, using the step table of the
 * chosen form.
 */
#include "reports/listing/timetable.h"

#include "core/db/meetdb.h"
#include "reports/listing/paging.h"

namespace reports::listing {

ProgRow readProgRow(const dao::Recordset& rs)
{
    // Each field is looked up by its UTF-8 name, and num and str turn the value into a number or a
    // text.
    auto v = [&](const char* f) { return rs.Value(QString::fromUtf8(f)); };
    ProgRow r;
    r.uid = num(v("UID"));
    r.printNo = num(v("印刷用番号"));
    r.eventNo = num(v("競技番号"));
    r.sex = int16_t(num(v("性別")));
    r.classNo = int16_t(num(v("クラス番号")));
    r.distance = str(v("距離"));
    r.stroke = str(v("種目"));
    r.round = str(v("予決"));
    r.heats = int16_t(num(v("組")));
    // Only ASCII blanks are chopped from the end, so two days that differ only by trailing blanks
    // compare equal in paginateDays.
    r.day = str(v("日付"));
    while (r.day.endsWith(QLatin1Char(' '))) r.day.chop(1);
    r.time = str(v("時間"));
    // A recordset without a 競技面 field leaves side at 0.
    if (rs.HasField(QStringLiteral("競技面"))) r.side = int16_t(num(v("競技面")));
    return r;
}

std::vector<std::vector<size_t>> paginateDays(const std::vector<QString>& days)
{
    std::vector<std::vector<size_t>> pages;
    for (size_t i = 0; i < days.size(); ++i) {
        // A page starts at the first row, at a row whose day differs from the first row of the
        // current page, or after 40 rows. Days A,A,B give pages {0,1} and {2}; 45 rows of one day
        // give {0..39} and {40..44}.
        if (pages.empty() || days[i] != days[pages.back().front()] || pages.back().size() >= 40)
            pages.emplace_back();
        pages.back().push_back(i);
    }
    return pages;
}

QString funGetClassName(int16_t classNo)
{
    dao::Recordset rs = gdbMeet.OpenRecordset(QStringLiteral("SELECT クラス名称 FROM クラス WHERE 番号 = ?"),
                                              dao::dbOpenForwardOnly, dao::Params{int(classNo)});
    // Only the first matching row is read.
    const QString name = rs.IsEOF() ? QString() : str(rs.Value(0));
    rs.Close();
    return name;
}

namespace {

struct FormSteps {
    // Each value is the x step taken before drawing that column, added to where the previous
    // column left x.
    double sex, cls, distance, stroke, round, heats, time;   // cls < 0: no class column
    bool shortSex;
};

const FormSteps& stepsOf(ProgLineForm f)
{
    // From a start x of 20, the DayClass columns fall at 38, 53, 85, 105, 140, 157 and 182.
    static const FormSteps dayClass{18, 15, 32, 20, 35, 17, 25, false};
    static const FormSteps day{20, -1, 20, 25, 38, 20, 27, false};
    static const FormSteps sideClass{10, 4, 22, 9, 21, 8, 10, true};
    static const FormSteps side{12, -1, 9, 12, 25, 11, 12, false};
    switch (f) {
    case ProgLineForm::DayClass: return dayClass;
    case ProgLineForm::Day: return day;
    case ProgLineForm::SideClass: return sideClass;
    case ProgLineForm::Side: break;
    }
    // Side, and any value outside the four cases, uses the Side steps.
    return side;
}

} // namespace

void SubDrawProgLine(prn::Surface& s, double& x, double y, ProgLineForm form, int16_t printNoSetting,
                     const ProgRow& row, const QString& className, const mdlReport::ReportRequest& req)
{
    const FormSteps& st = stepsOf(form);
    // With setting 1, a row whose 印刷用番号 is below 1 leaves the number column blank; any other
    // setting prints 競技番号 instead.
    if (printNoSetting == 1) {
        if (row.printNo >= 1) at(s, x, y, rAlign(QString::number(row.printNo), 5));
    } else {
        at(s, x, y, rAlign(QString::number(row.eventNo), 5));
    }
    s.setFontName(req.gstrFontName1);
    x += st.sex;
    static const QStringList longSex{QStringLiteral("男子"), QStringLiteral("女子"), QStringLiteral("混合")};
    static const QStringList shortSex{QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("混")};
    const QString sexWord = word(row.sex, st.shortSex ? shortSex : longSex);
    // An empty sex word is drawn as a single blank.
    at(s, x, y, sexWord.isEmpty() ? QStringLiteral(" ") : sexWord);
    if (st.cls >= 0) {
        x += st.cls;
        at(s, x, y, className);
    }
    s.setFontName(req.gstrFontName2);
    x += st.distance;
    at(s, x, y, row.distance);
    s.setFontName(req.gstrFontName1);
    x += st.stroke;
    at(s, x, y, row.stroke);
    x += st.round;
    QString round = row.round;
    // Two long round names are replaced by shorter half-width forms; every other round text is
    // drawn as stored.
    if (round == QStringLiteral("タイム決勝")) round = QStringLiteral("ﾀｲﾑ決勝");
    else if (round == QStringLiteral("スイムオフ")) round = QStringLiteral("ｽｲﾑｵﾌ");
    at(s, x, y, round);
    s.setFontName(req.gstrFontName2);
    x += st.heats;
    at(s, x, y, rAlign(QString::number(row.heats), 4) + QStringLiteral("組"));
    x += st.time;
    at(s, x, y, row.time);
}

} // namespace reports::listing
