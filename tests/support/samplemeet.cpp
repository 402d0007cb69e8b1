/*
 * Builds a sample meet in memory and writes it into a fresh copy of the template. build() draws
 * every random choice from one Rng seeded by the options, so the same options always give the same
 * tables: settings, classes, affiliations, swimmers, events, entries, relay teams, and heat rows
 * with results for the first day's heats and timed finals. fill() writes the tables into the open
 * meet in one transaction and rolls back on a DaoError. makeSampleMeet copies DiziRer5.xxx, opens
 * it, then builds and fills; makeSampleMeetOrAbort first sets the program folder and aborts the
 * process on any failure.
 */
#include "samplemeet.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

namespace samplemeet {

namespace {

// splitmix64: the same sequence on every compiler, unlike the standard distributions.
struct Rng {
    quint64 s;
    quint64 next()
    {
        // The state moves by a fixed step on each call and the output is mixed from it, so the
        // seed fixes the whole sequence.
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n − 1; below(3) gives 0, 1 or 2. n must be positive, since zero would divide by
    // zero.
    int below(int n) { return int(next() % quint64(n)); }
    // The top 53 bits divided by 2^53 give a value in [0, 1).
    double unit() { return double(next() >> 11) / double(1ull << 53); }
};

struct Style {
    const char* stroke;
    int distance;
    bool finals;      // heats in the morning, final in the afternoon; else a timed final
    int day;          // 1 or 2
    int baseTime;     // hundredths, boys of the high-school class
    bool relay = false;
};

// Each style's day decides which day it swims on, and its place in this list orders events within
// a session.
const Style kStyles[] = {
    {"自由形", 100, true, 1, 5400},    {"平泳ぎ", 200, true, 1, 15200},   {"個人メドレー", 400, false, 1, 29000},
    {"自由形", 50, true, 1, 2500},     {"平泳ぎ", 50, true, 1, 3200},     {"自由形", 800, false, 1, 52000},
    {"バタフライ", 100, true, 1, 6000}, {"背泳ぎ", 200, true, 1, 13500},  {"リレー", 400, false, 1, 22000, true},
    {"自由形", 200, true, 2, 11800},   {"背泳ぎ", 100, true, 2, 6200},    {"バタフライ", 200, true, 2, 13500},
    {"平泳ぎ", 100, true, 2, 7000},    {"個人メドレー", 200, true, 2, 13500}, {"背泳ぎ", 50, true, 2, 2900},
    {"バタフライ", 50, true, 2, 2700}, {"自由形", 400, false, 2, 25000}, {"自由形", 1500, false, 2, 100000},
    {"メドレーリレー", 400, false, 2, 24500, true},
};
// Counts every style, relays included; the individual styles are the ones without the relay flag.
constexpr int kStyleCount = int(std::size(kStyles));

const char* const kDays[] = {"2026/07/25", "2026/07/26"};

// Affiliation k of a half takes place k % 25, and (k / 25) % 3 chooses the suffix.
const std::array<std::pair<const char*, const char*>, 25> kPlaces = {{
    {"青葉", "ｱｵﾊﾞ"}, {"旭", "ｱｻﾋ"}, {"桜丘", "ｻｸﾗｶﾞｵｶ"}, {"東山", "ﾋｶﾞｼﾔﾏ"}, {"西原", "ﾆｼﾊﾗ"},
    {"南台", "ﾐﾅﾐﾀﾞｲ"}, {"北野", "ｷﾀﾉ"}, {"若葉", "ﾜｶﾊﾞ"}, {"緑町", "ﾐﾄﾞﾘﾁｮｳ"}, {"本町", "ﾎﾝﾁｮｳ"},
    {"中央", "ﾁｭｳｵｳ"}, {"川口", "ｶﾜｸﾞﾁ"}, {"松原", "ﾏﾂﾊﾞﾗ"}, {"竹内", "ﾀｹｳﾁ"}, {"梅田", "ｳﾒﾀﾞ"},
    {"港南", "ｺｳﾅﾝ"}, {"城山", "ｼﾛﾔﾏ"}, {"光が丘", "ﾋｶﾘｶﾞｵｶ"}, {"富士見", "ﾌｼﾞﾐ"}, {"日の出", "ﾋﾉﾃﾞ"},
    {"八幡", "ﾔﾜﾀ"}, {"白鳥", "ｼﾗﾄﾘ"}, {"朝日", "ｱｻﾋ"}, {"大和", "ﾔﾏﾄ"}, {"清水", "ｼﾐｽﾞ"},
}};
const std::array<std::pair<const char*, const char*>, 20> kSurnames = {{
    {"佐藤", "ｻﾄｳ"}, {"鈴木", "ｽｽﾞｷ"}, {"高橋", "ﾀｶﾊｼ"}, {"田中", "ﾀﾅｶ"}, {"伊藤", "ｲﾄｳ"},
    {"渡辺", "ﾜﾀﾅﾍﾞ"}, {"山本", "ﾔﾏﾓﾄ"}, {"中村", "ﾅｶﾑﾗ"}, {"小林", "ｺﾊﾞﾔｼ"}, {"加藤", "ｶﾄｳ"},
    {"吉田", "ﾖｼﾀﾞ"}, {"山田", "ﾔﾏﾀﾞ"}, {"佐々木", "ｻｻｷ"}, {"山口", "ﾔﾏｸﾞﾁ"}, {"松本", "ﾏﾂﾓﾄ"},
    {"井上", "ｲﾉｳｴ"}, {"木村", "ｷﾑﾗ"}, {"林", "ﾊﾔｼ"}, {"斎藤", "ｻｲﾄｳ"}, {"清水", "ｼﾐｽﾞ"},
}};
const std::array<std::pair<const char*, const char*>, 10> kBoys = {{
    {"大翔", "ﾋﾛﾄ"}, {"蓮", "ﾚﾝ"}, {"悠真", "ﾕｳﾏ"}, {"陽翔", "ﾊﾙﾄ"}, {"湊", "ﾐﾅﾄ"},
    {"樹", "ｲﾂｷ"}, {"颯太", "ｿｳﾀ"}, {"蒼", "ｱｵｲ"}, {"健太", "ｹﾝﾀ"}, {"翔", "ｼｮｳ"},
}};
const std::array<std::pair<const char*, const char*>, 10> kGirls = {{
    {"陽菜", "ﾋﾅ"}, {"結衣", "ﾕｲ"}, {"葵", "ｱｵｲ"}, {"凛", "ﾘﾝ"}, {"美咲", "ﾐｻｷ"},
    {"さくら", "ｻｸﾗ"}, {"芽依", "ﾒｲ"}, {"彩花", "ｱﾔｶ"}, {"千尋", "ﾁﾋﾛ"}, {"莉子", "ﾘｺ"},
}};

QString u(const char* s) { return QString::fromUtf8(s); }
QString dist(int m) { return QString::number(m) + QLatin1Char('m'); }

struct Swimmer {
    // cls is 1 (junior high) or 2 (high school) and follows from the affiliation: the first half
    // of the affiliations is junior high.
    int no, sex, cls, aff;
};

struct Entry {
    int swimmer;   // swimmer or team number
    int time;      // hundredths, 0 none
    std::array<int, 4> legs{};
};

struct Event {
    // The round code also indexes roundName: 1 heats, 2 timed final, 3 final.
    int uid, no, sex, cls, style, round;   // round: 1 heats, 2 timed final, 3 final
    // The heats event's UID for a final; 0 for any other event.
    int prelimUid = 0;
    std::vector<Entry> entries;
};

// Lane order of a heat, fastest first.
const int kLaneOrder[] = {4, 5, 3, 6, 2, 7, 1, 8};

int goalFrom(Rng& rng, int seed)
{
    // The seed is scaled by 0.97 to 1.03; a seed of 5400 with unit 0.5 gives 5400. The result is
    // at least 1 hundredth.
    return std::max(1, int(std::lround(seed * (0.97 + 0.06 * rng.unit()))));
}

QString lapText(const std::vector<std::pair<int, int>>& laps)   // (25 m slot from 1, hundredths)
{
    // Sixty slots of nine characters, enough for 1500 m in 25 m steps. Slot s holds an
    // eight-character time starting at (s − 1) × 9, and slots outside 1 to 60 are dropped.
    QString text(540, QLatin1Char(' '));
    for (const auto& [slot, t] : laps)
        if (slot >= 1 && slot <= 60)
            text.replace((slot - 1) * 9, 8, timeText(t));
    return text;
}

} // namespace

QString timeText(int h)
{
    // For example, 5432 gives 0 minutes, 54 s and 32 hundredths, so "54.32"; 12345 gives
    // "2:03.45". Both are padded on the left to eight characters.
    const int m = h / 6000, s = (h / 100) % 60, hh = h % 100;
    QString t = m > 0 ? QStringLiteral("%1:%2.%3").arg(m).arg(s, 2, 10, QLatin1Char('0')).arg(hh, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("%1.%2").arg(s).arg(hh, 2, 10, QLatin1Char('0'));
    return t.rightJustified(8, QLatin1Char(' '));
}

Data build(const Options& opt)
{
    Data d;
    Rng rng{opt.seed};
    auto& T = d.tables;
    // Booleans are written as −1 for true and 0 for false.
    const QVariant yes(-1), no(0);
    // Keeps the affiliation count between 1 and 150 whatever the options ask for.
    const int affCount = std::clamp(opt.affiliations, 1, 150);

    // Settings and classes.
    T["大会設定"].push_back({{"大会名１", u("第50回サンプル水泳競技大会")}, {"大会名２", u("兼 県中高選手権")},
                           {"開催地", u("市民プール")}, {"始期間", kDays[0]}, {"終期間", kDays[1]},
                           {"クラス分け", yes}});
    T["クラス"] = {
        {{"番号", 1}, {"クラス名称", u("中学")}, {"カナ", u("ﾁｭｳｶﾞｸ")}, {"始学校", u("中学")}, {"終学校", u("中学")},
         {"始学年", 1}, {"終学年", 3}},
        {{"番号", 2}, {"クラス名称", u("高校")}, {"カナ", u("ｺｳｺｳ")}, {"始学校", u("高校")}, {"終学校", u("高校")},
         {"始学年", 1}, {"終学年", 3}},
    };
    for (int g = 1; g <= 5; ++g)
        T["団体"].push_back({{"団体番号", g}, {"団体名", u("第") + QString::number(g) + u("地区水泳協会")},
                             {"カナ", u("ﾀﾞｲ") + QString::number(g) + u("ﾁｸ")}});
    T["加盟団体"].push_back({{"加盟団体番号", 13}, {"加盟団体名称", u("東京")}});
    T["加盟団体"].push_back({{"加盟団体番号", 14}, {"加盟団体名称", u("神奈川")}});

    // Affiliations: the first half junior-high schools, the second half high schools.
    const char* const jr[] = {"第一中", "第二中", "第三中"};
    const char* const hs[] = {"高校", "東高", "西高"};
    // Rounds up: with 5 affiliations half is 3, so 1 to 3 are junior high and 4 to 5 are high
    // schools.
    const int half = (affCount + 1) / 2;
    std::vector<QString> affName(affCount + 1), affKana(affCount + 1);
    for (int a = 1; a <= affCount; ++a) {
        const bool junior = a <= half;
        // The index within its own half; with 5 affiliations, affiliation 4 is k = 0 among the
        // high schools.
        const int k = junior ? a - 1 : a - 1 - half;
        const auto& place = kPlaces[k % 25];
        // For example, junior k = 27 takes place kPlaces[2] and suffix jr[1].
        affName[a] = u(place.first) + u(junior ? jr[(k / 25) % 3] : hs[(k / 25) % 3]);
        affKana[a] = u(place.second) + (junior ? u("ﾁｭｳ") : u("ｺｳ"));
        T["所属"].push_back({{"所属番号", a}, {"所属名", affName[a]}, {"ヨミガナ", affKana[a]}});
    }
    d.summary.affiliations = affCount;

    // Swimmers.
    std::vector<Swimmer> swimmers;
    for (int n = 1; n <= opt.swimmers; ++n) {
        const int aff = 1 + rng.below(affCount);
        const int cls = aff <= half ? 1 : 2;
        // Odd swimmer numbers get sex 2 and even ones sex 1.
        const int sex = 1 + (n % 2);
        const int year = 1 + rng.below(3);
        const auto& sur = kSurnames[rng.below(int(kSurnames.size()))];
        const auto& given = sex == 1 ? kBoys[rng.below(int(kBoys.size()))] : kGirls[rng.below(int(kGirls.size()))];
        // School years start in April: first-year juniors were born April 2013 to March 2014.
        const int birthYear = (cls == 1 ? 2013 : 2010) - (year - 1) + (rng.below(12) >= 9 ? 1 : 0);
        const int month = 1 + rng.below(12);
        const QString birth = QStringLiteral("%1/%2/%3").arg(birthYear).arg(month, 2, 10, QLatin1Char('0'))
                                  .arg(1 + rng.below(28), 2, 10, QLatin1Char('0'));
        swimmers.push_back({n, sex, cls, aff});
        T["選手マスター"].push_back({
            {"選手番号", n}, {"性別", sex}, {"氏名", u(sur.first) + u("　") + u(given.first)},
            {"カナ", u(sur.second) + u(" ") + u(given.second)}, {"所属１", aff}, {"所属２", 0}, {"所属３", 0},
            {"所属名称１", affName[aff]}, {"所属名称２", ""}, {"所属名称３", ""}, {"所属名称１カナ", affKana[aff]},
            {"主所属", 1}, {"学校", cls == 1 ? u("中学") : u("高校")}, {"学年", year}, {"生年月日", birth},
            {"団体番号", 1 + (aff % 5)}, {"加盟団体番号", 13}, {"日水連コード", ""},
            {"検索コード", QString::number(aff)}, {"新日水連コード", ""}, {"登録団体", ""}});
    }
    d.summary.swimmers = opt.swimmers;

    auto seedTime = [&](int style, int sex, int cls) {
        // Girls take 10% more and juniors 8% more: a junior girl's 100 m freestyle is 5400 × 1.10
        // × 1.08 ≈ 6415, then up to 25% more at random.
        double t = kStyles[style].baseTime * (sex == 2 ? 1.10 : 1.0) * (cls == 1 ? 1.08 : 1.0);
        return int(std::lround(t * (1.0 + 0.25 * rng.unit())));
    };

    // Events: per style, class and sex; heats and timed finals in the morning, finals in the afternoon.
    std::vector<Event> events;
    // Maps (style, sex, class) to the index of the heats or timed-final event, where entries go
    // and finals look up their heats.
    std::map<std::array<int, 3>, int> eventOf;   // (style, sex, class) -> index of heats / timed final
    int uid = 0, number = 0;
    // Order: day, session (1 heats and timed finals, 2 finals), style, class, then girls before
    // boys. uid and number rise together, so on day 1 the first style is events 1 to 4.
    for (int day = 1; day <= 2; ++day) {
        for (int part = 1; part <= 2; ++part) {
            for (int s = 0; s < kStyleCount; ++s) {
                if (kStyles[s].day != day || (part == 2 && !kStyles[s].finals))
                    continue;
                for (int cls = 1; cls <= 2; ++cls)
                    for (int sex = 2; sex >= 1; --sex) {
                        // A final is round 3; in the morning a style with finals swims heats (1),
                        // the others a timed final (2).
                        Event e{++uid, ++number, sex, cls, s, part == 2 ? 3 : (kStyles[s].finals ? 1 : 2), 0, {}};
                        if (part == 2)
                            e.prelimUid = events[eventOf[{s, sex, cls}]].uid;
                        else
                            eventOf[{s, sex, cls}] = int(events.size());
                        events.push_back(e);
                    }
            }
        }
    }

    // Individual entries: distinct styles per swimmer.
    std::vector<int> individual;
    for (int s = 0; s < kStyleCount; ++s)
        if (!kStyles[s].relay)
            individual.push_back(s);
    // A partial shuffle: the first want picks are distinct styles.
    for (const Swimmer& sw : swimmers) {
        std::vector<int> pool = individual;
        // Capped at the number of individual styles, so asking for more gives each swimmer every
        // style once.
        const int want = std::min<int>(opt.entriesPerSwimmer, int(pool.size()));
        for (int k = 0; k < want; ++k) {
            const int pick = k + rng.below(int(pool.size()) - k);
            std::swap(pool[k], pool[pick]);
            const int s = pool[k];
            // About one entry in 50 has no time and is written as 99:99.99.
            const int t = rng.below(50) == 0 ? 0 : seedTime(s, sw.sex, sw.cls);
            T["エントリー"].push_back({{"選手番号", sw.no}, {"性別", sw.sex}, {"種目", u(kStyles[s].stroke)},
                                       {"距離", dist(kStyles[s].distance)}, {"クラス番号", sw.cls},
                                       {"エントリータイム", t ? timeText(t) : QStringLiteral("99:99.99")},
                                       {"不参加", no}});
            // Entries go to the heats or timed final; finals are given none.
            events[eventOf[{s, sw.sex, sw.cls}]].entries.push_back({sw.no, t});
        }
    }
    d.summary.entries = int(T["エントリー"].size());

    // Relay teams: one per affiliation, sex and relay, legs from the affiliation's swimmers.
    int team = 0;
    // One team per affiliation, sex and relay style, only where the affiliation has at least four
    // swimmers of that sex.
    for (int a = 1; a <= affCount; ++a)
        for (int sex = 1; sex <= 2; ++sex) {
            std::vector<int> members;
            for (const Swimmer& sw : swimmers)
                if (sw.aff == a && sw.sex == sex)
                    members.push_back(sw.no);
            if (members.size() < 4)
                continue;
            const int cls = a <= half ? 1 : 2;
            for (int s = 0; s < kStyleCount; ++s) {
                if (!kStyles[s].relay)
                    continue;
                Entry e{++team, seedTime(s, sex, cls)};
                for (int leg = 0; leg < 4; ++leg)
                    e.legs[leg] = members[(leg + s) % members.size()];
                T["チームマスター"].push_back({
                    {"チーム番号", team}, {"チーム名", affName[a]}, {"ヨミガナ", affKana[a]}, {"所属番号", a},
                    {"第１泳者", e.legs[0]}, {"第２泳者", e.legs[1]}, {"第３泳者", e.legs[2]}, {"第４泳者", e.legs[3]},
                    {"加盟団体番号", 13}, {"登録団体", ""}, {"学校", cls == 1 ? u("中学") : u("高校")},
                    {"性別", sex}, {"種目", u(kStyles[s].stroke)}, {"距離", dist(kStyles[s].distance)},
                    {"クラス番号", cls}, {"エントリータイム", timeText(e.time)}, {"不参加", no}});
                // Team numbers run on across affiliations and sexes, so each team number is used
                // once.
                events[eventOf[{s, sex, cls}]].entries.push_back(e);
            }
        }
    d.summary.teams = team;

    // Programme rows, and heat rows with results for the first day's heats and timed finals.
    const char* const roundName[] = {"", "予選", "タイム決勝", "決勝"};
    for (Event& e : events) {
        const Style& st = kStyles[e.style];
        int heats = 0;
        // Only the first day's heats and timed finals are seeded and given results; other events
        // get a programme row with 0 heats.
        if (st.day == 1 && e.round != 3 && !e.entries.empty()) {
            std::stable_sort(e.entries.begin(), e.entries.end(), [](const Entry& a, const Entry& b) {
                // Entries without a time sort last; the stable sort keeps entry order among equal
                // times.
                return (a.time ? a.time : INT32_MAX) < (b.time ? b.time : INT32_MAX);
            });
            const int n = int(e.entries.size());
            // Rounds up: 17 entries make 3 heats.
            heats = (n + 7) / 8;
            for (int i = 0; i < n; ++i) {
                // The fastest eight swim in the last heat, the next eight in the one before.
                const int heat = heats - i / 8;
                const int lane = kLaneOrder[i % 8];
                const Entry& en = e.entries[i];
                // An entry without a time swims from 1.4 times the style's base time.
                const int seed = en.time ? en.time : int(st.baseTime * 1.4);
                schema::Row row = {{"UID", e.uid}, {"組", heat}, {"水路", lane}, {"競技番号", e.no},
                                   {"選手番号", en.swimmer}, {"クラス番号", e.cls},
                                   {"エントリータイム", en.time ? timeText(en.time) : QStringLiteral("99:99.99")},
                                   {"予選タイム", ""}, {"失格泳者", 0}, {"新記録印刷マーク", ""},
                                   {"新記録電光マーク", ""}, {"中間新記録マーク", ""}};
                if (st.relay)
                    for (int leg = 0; leg < 4; ++leg)
                        row.push_back({QStringLiteral("第%1泳者").arg(QChar(u'１' + leg)), en.legs[leg]});
                // About one row in 40 is a scratch, with no goal, status 1 and the scratch marks.
                if (rng.below(40) == 0) {
                    row.insert(row.end(), {{"ゴール", ""}, {"事由入力ステータス", 1}, {"棄権印刷マーク", u("棄権")},
                                           {"棄権電光マーク", u("DS   DNS")}, {"LapCount", 0}});
                } else {
                    const int goal = goalFrom(rng, seed);
                    std::vector<std::pair<int, int>> laps;
                    // A 50 m race records every 25 m (slots 1 and 2); a 200 m records every 50 m
                    // (slots 2, 4, 6 and 8).
                    const int step = st.distance >= 100 ? 2 : 1;     // every 50 m, every 25 m in a 50
                    const int slots = st.distance / 25;
                    for (int slot = step; slot <= slots; slot += step)
                        laps.push_back({slot, slot == slots ? goal : int(goal * (double(slot) / slots) * 0.97)});
                    const QString lap = lapText(laps);
                    row.insert(row.end(), {{"ゴール", timeText(goal)}, {"事由入力ステータス", 0},
                                           {"棄権印刷マーク", ""}, {"棄権電光マーク", ""},
                                           {"LapCount", int(laps.size())},
                                           {"ラップ１", lap.mid(0, 180)}, {"ラップ２", lap.mid(180, 180)},
                                           {"ラップ３", lap.mid(360, 180)},
                                           {"リアクション", QStringLiteral("0.%1").arg(55 + rng.below(30))}});
                    if (st.relay)
                        row.push_back({"中間記録", timeText(int(goal * 0.245))});
                    // Counts only rows with a goal; scratched rows are left out.
                    ++d.summary.resultRows;
                }
                T["記録マスター"].push_back(row);
            }
        }
        T["プログラム"].push_back({{"UID", e.uid}, {"競技番号", e.no}, {"印刷用番号", e.no}, {"性別", e.sex},
                                   {"種目", u(st.stroke)}, {"距離", dist(st.distance)},
                                   {"予決", u(roundName[e.round])}, {"クラス番号", e.cls}, {"組", heats},
                                   {"Point", 0}, {"計算", no}, {"日付", kDays[st.day - 1]}, {"時間", ""},
                                   {"競技面", 0}, {"午前午後", e.round == 3 ? 2 : 1}, {"lYosenUID", e.prelimUid}});
    }
    d.summary.events = int(events.size());
    d.summary.heatRows = int(T["記録マスター"].size());
    // Receives the last UID given out, which is the highest event UID.
    T["mt1000"].push_back({{"D0150", uid}});
    return d;
}

} // namespace samplemeet

#include "core/app/appstate.h"
#include "core/db/meetdb.h"
#include "core/db/meettemplate.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace samplemeet {

bool fill(const Data& data, QString* error)
{
    // fill needs the meet already opened, as makeSampleMeet does before calling it.
    if (!gwsMeet || !gdbMeet.IsOpen()) {
        if (error)
            *error = QStringLiteral("no meet is open");
        return false;
    }
    try {
        // One transaction, so a failing row leaves none of the sample in the meet.
        gwsMeet->BeginTrans();
        for (const auto& [table, rows] : data.tables) {
            // The single-row tables keep the template's row and take the sample's values over it.
            if (table == QStringLiteral("大会設定") || table == QStringLiteral("mt1000")) {
                for (const schema::Row& r : rows) {
                    QStringList sets;
                    dao::Params p;
                    for (const auto& [col, v] : r) {
                        sets << QStringLiteral("[") + col + QStringLiteral("] = ?");
                        p.add(v);
                    }
                    gdbMeet.Execute(QStringLiteral("UPDATE [") + table + QStringLiteral("] SET ") +
                                        sets.join(QStringLiteral(", ")),
                                    p, dao::dbFailOnError);
                }
                continue;
            }
            // The sample names its own federations in place of the template's shipped list.
            if (table == QStringLiteral("加盟団体"))
                gdbMeet.Execute(QStringLiteral("DELETE FROM 加盟団体"));
            for (const schema::Row& r : rows)
                schema::insertRow(gdbMeet, table, r);
        }
        gwsMeet->CommitTrans();
        return true;
    } catch (const dao::DaoError& e) {
        // Rollback errors are swallowed, so the error reported is the one that stopped the fill.
        try {
            if (gwsMeet->TransactionLevel() > 0)
                gwsMeet->Rollback();
        } catch (const dao::DaoError&) {
        }
        if (error)
            *error = QStringLiteral("%1 (%2) %3").arg(e.description).arg(e.number).arg(e.detail);
        return false;
    }
}

bool makeSampleMeet(const QString& folder, int meetNo, const Options& options, Summary* summary, QString* error)
{
    // The template comes from gstrAppPath, or from MARLUNE_PROGRAM_DIR while that path is empty.
    const QString tpl = funPathJoin(gstrAppPath.isEmpty() ? qEnvironmentVariable("MARLUNE_PROGRAM_DIR") : gstrAppPath,
                                    QStringLiteral("DiziRer5.xxx"));
    const QString path = funPathJoin(folder, QStringLiteral("Swim%1.mdb").arg(meetNo, 2, 10, QLatin1Char('0')));
    // The number must be 1 to 99 so the file name has exactly two digits.
    if (meetNo < 1 || meetNo > 99 || !QDir(folder).exists()) {
        if (error)
            *error = QStringLiteral("bad meet number or folder");
        return false;
    }
    // An existing meet file is never overwritten.
    if (QFile::exists(path)) {
        if (error)
            *error = path + QStringLiteral(" exists already");
        return false;
    }
    if (!QFile::copy(tpl, path)) {
        if (error)
            *error = QStringLiteral("cannot copy %1 to %2").arg(tpl, path);
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!funMDBOpen(path, false)) {
        if (error)
            *error = QStringLiteral("cannot open ") + path;
        return false;
    }
    const Data data = build(options);
    if (!fill(data, error))
        return false;
    if (summary)
        *summary = data.summary;
    return true;
}

void useBuildProgramDir()
{
    if (!gstrAppPath.isEmpty())
        return;
    // Without the variable, ../bin beside the running executable is used, found through
    // /proc/self/exe.
    gstrAppPath = qEnvironmentVariableIsSet("MARLUNE_PROGRAM_DIR")
                      ? qEnvironmentVariable("MARLUNE_PROGRAM_DIR")
                      : QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir().filePath(
                            QStringLiteral("../bin"));
}

Summary makeSampleMeetOrAbort(const QString& folder, int meetNo, const Options& options)
{
    useBuildProgramDir();
    Summary summary;
    QString error;
    if (!makeSampleMeet(folder, meetNo, options, &summary, &error)) {
        std::fprintf(stderr, "sample meet: %s\n", qPrintable(error));
        // Stops the whole process, since callers of this variant have no way to handle the
        // failure.
        std::abort();
    }
    return summary;
}

} // namespace samplemeet
