/*
 * Plans heats in memory. Entry times become sort keys, and entrants are put in seeding order.
 * planPreliminary then fills a heat-major grid by method 1 to 5, in centre-out or plain lane
 * order. planFinal and planSemiFinal seat the unticked rows of a ranked list and take reserves
 * after them. They mark equal times with "*" and a letter, and return the tie groups that straddle
 * a cut so the caller can ask for a swim-off. Lanes are 1..10 throughout, with their flags at
 * index lane - 1.
 */
#include "seeding/seedplan.h"

#include "core/text/timetext.h"

#include <algorithm>

namespace Module3 {

LaneFlags allLanes()
{
    LaneFlags f;
    f.fill(true);
    return f;
}

std::vector<int> centreOutLanes(int lanes)
{
    std::vector<int> order;
    // For an even count the centre is the lower middle lane. Odd positions step left of it and
    // even positions step right, so ten lanes give 5, 6, 4, 7, 3, 8, 2, 9, 1, 10 and seven give 4,
    // 5, 3, 6, 2, 7, 1.
    const int centre = (lanes + 1) / 2;
    for (int p = 1; p <= lanes; ++p)
        order.push_back(p % 2 ? centre - p / 2 : centre + p / 2);
    return order;
}

namespace {

// A lane outside 1..10 counts as unusable, which also keeps the index inside the ten flags.
bool usableLane(const LaneFlags& usable, int lane) { return lane >= 1 && lane <= 10 && usable[size_t(lane - 1)]; }

int countUsable(const LaneFlags& usable, int lanes)
{
    int n = 0;
    // Only lanes up to the heat's width count, so flags set beyond it are ignored.
    for (int lane = 1; lane <= std::min(lanes, 10); ++lane)
        n += usableLane(usable, lane) ? 1 : 0;
    return n;
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

} // namespace

// ---------------------------------------------------------------- preliminary

int32_t entryTimeKey(const QString& time)
{
    QString t = time;
    // A mark in the eighth character stands where the hundredths digit goes:
    // "   58.1&" is 58.10, as every comparison of times reads it.
    if (t.size() >= 8 && QStringView(u"+-#&").contains(t.at(7)))
        t[7] = u'0';
    // Trimming turns a blank text into empty, and both empty and 99:99.99 sort last as kNoTime.
    t = t.trimmed();
    if (t.isEmpty() || t == QLatin1String("99:99.99"))
        return kNoTime;
    // A mark in front of the time does not change the time.
    if (t.startsWith(u'+') || t.startsWith(u'-') || t.startsWith(u'&'))
        t.remove(0, 1);
    // A '#' anywhere else is read as a zero digit.
    t.replace(u'#', u'0');
    const int32_t h = funTextToHund(t);
    // A negative result, or 3600000 hundredths or more, is also treated as no time.
    return h < 0 || h >= 3600000 ? kNoTime : h;
}

void orderEntrants(std::vector<Entrant>& entrants, bool byNumber, bool classFirst)
{
    // Keys are built once per entrant, with the original index as the last key, so entrants equal
    // in class, time and number keep their input order.
    struct Keyed {
        int16_t cls;
        int32_t time;
        int32_t number;
        size_t at;
    };
    std::vector<Keyed> keys;
    keys.reserve(entrants.size());
    for (size_t i = 0; i < entrants.size(); ++i)
        keys.push_back({classFirst ? entrants[i].classNo : int16_t(0),
                        byNumber ? 0 : entryTimeKey(entrants[i].time), entrants[i].number, i});
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.cls != b.cls)
            return a.cls < b.cls;
        if (a.time != b.time)
            return a.time < b.time;
        if (a.number != b.number)
            return a.number < b.number;
        return a.at < b.at;
    });
    std::vector<Entrant> sorted;
    sorted.reserve(entrants.size());
    for (const Keyed& k : keys)
        sorted.push_back(std::move(entrants[k.at]));
    entrants = std::move(sorted);
}

namespace {

// The heats filled one after another, each until it is closed.
struct Fill {
    HeatGrid& grid;
    const std::vector<Entrant>& entrants;
    const LaneFlags& usable;
    const std::vector<int>& order;   // lanes by position
    int n = 0;                       // every entrant of the event
    int minimum = 0;
    bool ave = false;
    int aveCount = 0;                // entrants spread by 数平均化
    int aveHeats = 0;                // heats they are spread over

    // Walks the heats in the given order and, within a heat, the positions of `order`; an unusable
    // lane uses up a position but no entrant. grid.placed is the shared cursor, so a fill after
    // circle() carries on from there. Entrants still left when the heats run out stay unplaced.
    void run(std::vector<int> heats)
    {
        const int b = grid.lanes, L = grid.usable;
        size_t hi = 0;
        int m = 1, p = 1, c = 0;
        int& Y = grid.placed;
        while (Y < n && hi < heats.size()) {
            bool closed = false;
            // Under 数平均化, heat m takes aveCount / aveHeats entrants and the first aveCount %
            // aveHeats heats take one more: 17 over 3 heats gives 6, 6, 5. Otherwise, when L >=
            // minimum, a heat closes early once the entrants left fit within minimum but not into
            // its free lanes. For example, 18 entrants, 8 lanes and minimum 3, filled from heat 3
            // down, give 8, 7, 3 rather than 8, 8, 2.
            if (p > b)
                closed = true;
            else if (ave)
                closed = c >= aveCount / aveHeats + (m <= aveCount % aveHeats ? 1 : 0);
            else if (L >= minimum)
                closed = n - Y <= minimum && L - c < n - Y;
            if (closed) {
                ++hi, ++m, p = 1, c = 0;
                if (hi >= heats.size())
                    break;
            }
            // Position 1 is the centre lane in centre-out order, or lane 1 in plain order.
            const int lane = order[size_t(p - 1)];
            if (usableLane(usable, lane)) {
                const Entrant& e = entrants[size_t(Y)];
                grid.at(heats[hi], lane) = {e.number, e.time, e.classNo};
                ++c, ++Y;
            }
            ++p;
        }
    }
};

// Circle seeding: position by position, each heat of `heats` in turn takes
// the next entrant; stop() is asked before every heat's turn.
template <class Stop>
void circle(HeatGrid& grid, const std::vector<Entrant>& entrants, const LaneFlags& usable,
            const std::vector<int>& order, const std::vector<int>& heats, Stop stop)
{
    // Seeds position by position: one lane is filled in every heat of `heats` before the next
    // lane. With 16 entrants, 8 lanes and heats 2, 1, entrant 1 takes lane 4 of heat 2, entrant 2
    // lane 4 of heat 1, and entrant 3 lane 5 of heat 2.
    const int n = int(entrants.size());
    for (int p = 1; p <= grid.lanes; ++p) {
        const int lane = order[size_t(p - 1)];
        for (int h : heats) {
            // stop() is asked before the lane is checked, even on an unusable lane's turn, and it
            // ends the whole circle.
            if (grid.placed >= n || stop())
                return;
            if (!usableLane(usable, lane))
                continue;
            const Entrant& e = entrants[size_t(grid.placed++)];
            grid.at(h, lane) = {e.number, e.time, e.classNo};
        }
    }
}

// Returns heats from `from` down to `to`, or an empty list when from < to.
std::vector<int> heatsDown(int from, int to)
{
    std::vector<int> v;
    for (int h = from; h >= to; --h)
        v.push_back(h);
    return v;
}

} // namespace

HeatGrid planPreliminary(const std::vector<Entrant>& ordered, int lanes, const LaneFlags& usable,
                         const PrelimOptions& opt)
{
    HeatGrid g;
    g.lanes = lanes;
    g.usable = countUsable(usable, lanes);
    const int n = int(ordered.size());
    const int L = g.usable;
    // The checks run in this order, so an event with no usable lane reports NoLane even when it
    // has no entrants. Each failure returns a grid without cells.
    if (L == 0) {
        g.status = PlanStatus::NoLane;
        return g;
    }
    if (n == 0) {
        g.status = PlanStatus::NoEntrant;
        return g;
    }
    // This is the ceiling of n / L: 17 entrants over 8 usable lanes make 3 heats.
    g.heats = (n + L - 1) / L;
    if (g.heats > 99) {
        g.status = PlanStatus::TooManyHeats;
        return g;
    }
    // 混合 circles the last three heats and needs one entrant more than they hold: 25 entrants with
    // 8 usable lanes.
    if (opt.iHan == 3 && n < 3 * L + 1) {
        g.status = PlanStatus::MixedTooFew;
        g.needed = 3 * L + 1;
        return g;
    }
    const int o = g.heats;
    g.cells.assign(size_t(o * lanes), Cell{});

    // Only 自由設定 with 水路順 uses plain lane order 1..lanes.
    const bool plainLanes = opt.iHan == 5 && opt.iHan2 == 2;
    std::vector<int> order;
    if (plainLanes)
        for (int p = 1; p <= lanes; ++p)
            order.push_back(p);
    else
        order = centreOutLanes(lanes);

    // aveCount and aveHeats start as all entrants over all heats; 混合 resets them for the heats
    // left after its circle.
    Fill fill{g, ordered, usable, order, n, opt.minimum, opt.bAve, n, o};
    switch (opt.iHan) {
    case 1:
        // Case 1 fills the last heat first, so the fastest entrants swim in heat o. Case 4 fills
        // upward from heat 1, and case 5 fills upward only when iHan3 is 1.
        fill.run(heatsDown(o, 1));
        break;
    case 4:
        fill.run([&] {
            std::vector<int> v;
            for (int h = 1; h <= o; ++h)
                v.push_back(h);
            return v;
        }());
        break;
    case 5:
        if (opt.iHan3 == 1) {
            std::vector<int> v;
            for (int h = 1; h <= o; ++h)
                v.push_back(h);
            fill.run(v);
        } else
            fill.run(heatsDown(o, 1));
        break;
    case 2:
        // 平均 circles over every heat from the last one down and never stops early.
        circle(g, ordered, usable, order, heatsDown(o, 1), [] { return false; });
        break;
    case 3: {
        // The circle stops after 3 x L entrants, or once no more than minimum are left. The rest
        // then fill heats o - 3 down to 1. For example, 30 entrants with 8 lanes give o = 4: 24
        // are circled into heats 4, 3 and 2, and 6 go to heat 1.
        circle(g, ordered, usable, order, heatsDown(o, o - 2), [&] {
            return g.placed >= 3 * L || (L >= opt.minimum && n - g.placed <= opt.minimum);
        });
        fill.aveCount = n - g.placed;
        fill.aveHeats = o - 3;
        fill.run(heatsDown(o - 3, 1));
        break;
    }
    default:
        break;   // an unknown method places nobody: every lane stays empty
    }
    return g;
}

// ---------------------------------------------------------------- finals

namespace {

// The tie marks of a final over the whole list: entries that take part are
// the unticked ones with a time; equal neighbours share "*" + a letter.
std::vector<QString> finalMarks(const std::vector<Ranked>& list)
{
    std::vector<QString> marks(list.size());
    QChar letter = u'a';
    bool given = false;
    int prev = -1;
    // prev is the last candidate seen, so ticked or timeless rows between two equal times do not
    // break a tie. Times are compared as text. The letter advances after a run ends: 1:00.00,
    // 1:00.00, 1:01.00, 1:02.00, 1:02.00 are marked *a, *a, none, *b, *b.
    for (int i = 0; i < int(list.size()); ++i) {
        const Ranked& r = list[size_t(i)];
        if (r.ticked || blank(r.time))
            continue;
        if (prev >= 0 && list[size_t(prev)].time == r.time) {
            const QString mark = QStringLiteral("*") + letter;
            marks[size_t(prev)] = mark;
            marks[size_t(i)] = mark;
            given = true;
        } else if (given) {
            letter = QChar(letter.unicode() + 1);
            given = false;
        }
        prev = i;
    }
    return marks;
}

// The members of the tie group that holds `entry`, in list order: the
// consecutive candidates (ticked entries passed over) carrying its mark,
// limited to those in `among`.
SwimOffGroup tieGroup(const std::vector<Ranked>& list, const std::vector<QString>& marks, int entry,
                      const std::vector<int>& among)
{
    // Members are the entries of `among` that carry the entry's mark. Both callers first check
    // that the mark is not empty.
    SwimOffGroup g;
    g.time = list[size_t(entry)].time;
    const QString mark = marks[size_t(entry)];
    for (int i : among)
        if (marks[size_t(i)] == mark)
            g.members.push_back(i);
    return g;
}

} // namespace

FinalPlan planFinal(const std::vector<Ranked>& list, int lanes, const LaneFlags& usable, const QString& finalRound,
                    const QString& bRound)
{
    FinalPlan plan;
    plan.lanes = lanes;
    const int U = countUsable(usable, lanes);
    if (U == 0) {
        plan.status = PlanStatus::NoLane;
        return plan;
    }
    int P = 0;
    for (const Ranked& r : list)
        P += r.ticked ? 0 : 1;
    const bool hasB = !bRound.isEmpty();
    // There is a B final only when candidates outnumber the usable lanes and a B round exists. C
    // caps the number seated: with 8 lanes, 20 candidates and a B final, 16 are seated.
    plan.heats = P > U && hasB ? 2 : 1;
    const int C = std::min(P, plan.heats * U);
    const bool finalKind = finalRound == QStringLiteral("決勝") || finalRound == QStringLiteral("Ａ決勝");
    const int R = finalKind && bRound == QStringLiteral("Ｂ決勝") ? 3 : 2;
    plan.reservesToB = plan.heats == 2;
    // Both heats are sized even when there is only one, so heat[1] then holds only empty seats.
    plan.heat[0].assign(size_t(lanes), Seat{});
    plan.heat[1].assign(size_t(lanes), Seat{});
    plan.marks = finalMarks(list);

    // Placement, centre-out; the final first, then the B final.
    const std::vector<int> order = centreOutLanes(lanes);
    std::vector<int> placedFinal, placedB;
    int h = 0, p = 1, placed = 0, next = 0;
    // Once the final's positions run out, placement moves to the B final. The loop leaves next one
    // past the last entry seated, which is where the reserves start.
    for (; next < int(list.size()) && placed < C; ++next) {
        if (list[size_t(next)].ticked)
            continue;
        for (;;) {
            if (p > lanes)
                h = 1, p = 1;
            const int lane = order[size_t(p - 1)];
            ++p;
            if (!usableLane(usable, lane))
                continue;
            plan.heat[size_t(h)][size_t(lane - 1)] = {next, plan.marks[size_t(next)]};
            (h == 0 ? placedFinal : placedB).push_back(next);
            ++placed;
            break;
        }
    }
    std::vector<int> placedAll = placedFinal;
    placedAll.insert(placedAll.end(), placedB.begin(), placedB.end());

    // A tie group on both sides of the heat cut.
    if (!placedFinal.empty() && !placedB.empty()) {
        // Both ends of the group are seated entries, so its members are limited to those seated.
        const int last = placedFinal.back(), first = placedB.front();
        if (!plan.marks[size_t(last)].isEmpty() && plan.marks[size_t(last)] == plan.marks[size_t(first)])
            plan.heatCut = tieGroup(list, plan.marks, last, placedAll);
    }

    // Reserves: R of them, a tie group reaching past the cut taken whole.
    std::vector<int> reserveIdx;
    // An unmarked row stops the list at R reserves, but a marked row is taken even past R. Ticked
    // rows carry no mark and are skipped. For example, with R = 2, one unmarked row followed by
    // two tied rows gives three reserves, and the next unmarked row ends the list.
    for (int k = 0; next < int(list.size()); ++next) {
        const bool marked = !plan.marks[size_t(next)].isEmpty();
        if (!marked && k > R)
            break;
        if (list[size_t(next)].ticked)
            continue;
        plan.reserves.push_back({next, plan.marks[size_t(next)]});
        reserveIdx.push_back(next);
        ++k;
        if (!marked && k >= R)
            break;
    }

    // Reserve 1 in the tie group of the last swimmer placed.
    if (!placedAll.empty() && !reserveIdx.empty()) {
        // placedAll.back() is the last entry seated in the B final if there is one, otherwise the
        // last in the final.
        const int last = placedAll.back(), first = reserveIdx.front();
        if (!plan.marks[size_t(last)].isEmpty() && plan.marks[size_t(last)] == plan.marks[size_t(first)]) {
            std::vector<int> among = placedAll;
            among.insert(among.end(), reserveIdx.begin(), reserveIdx.end());
            plan.reserveCut = tieGroup(list, plan.marks, last, among);
        }
    }
    return plan;
}

SemiPlan planSemiFinal(const std::vector<Ranked>& list, int lanes, const LaneFlags& seedLanes)
{
    SemiPlan plan;
    plan.lanes = lanes;
    // The lanes seeding may use, in centre-out order.
    std::vector<int> order;
    // seedLanes both limits the lanes and keeps them in centre-out order, giving m lanes.
    for (int lane : centreOutLanes(lanes))
        if (usableLane(seedLanes, lane))
            order.push_back(lane);
    const int m = int(order.size());
    if (m == 0) {
        plan.status = PlanStatus::NoLane;
        return plan;
    }
    std::vector<int> candidates;
    for (int i = 0; i < int(list.size()); ++i)
        if (!list[size_t(i)].ticked)
            candidates.push_back(i);
    const int P = int(candidates.size());
    plan.heats = P > m ? 2 : 1;
    const int S = std::min(P, plan.heats * m);
    plan.heat.assign(size_t(plan.heats), std::vector<Seat>(size_t(lanes)));

    // Two heats: each pair of candidates shares a lane, the faster in heat 2.
    // One heat: every candidate centre-out in heat 1.
    std::vector<Seat*> seated;
    for (int n = 1; n <= S; ++n) {
        int heat, pos;
        // With two heats, odd seeds go to heat 2 and even seeds to heat 1, sharing position (n +
        // 1) / 2. Seeds 1 and 2 take the centre lane of heats 2 and 1, and seeds 3 and 4 take the
        // next lane.
        if (plan.heats == 2)
            heat = n % 2 ? 2 : 1, pos = (n + 1) / 2;
        else
            heat = 1, pos = n;
        Seat& s = plan.heat[size_t(heat - 1)][size_t(order[size_t(pos - 1)] - 1)];
        s.entry = candidates[size_t(n - 1)];
        // seated points into plan.heat in seeding order. plan.heat is not resized after this, so
        // the pointers stay valid.
        seated.push_back(&s);
    }
    for (int n = S; n < P && int(plan.reserves.size()) < 3; ++n)
        plan.reserves.push_back({candidates[size_t(n)], QString()});

    // Tie marks: the seeded with the one seeded before; each reserve with
    // the swimmer before it, marking the reserve only.
    auto ties = [&](int a, int b) {
        const QString& ta = list[size_t(a)].time;
        return !blank(ta) && ta == list[size_t(b)].time;
    };
    QChar letter = u'a';
    bool inRun = false;
    // Neighbours are compared in seeding order, not in lane order.
    for (size_t i = 1; i < seated.size(); ++i) {
        if (ties(seated[i - 1]->entry, seated[i]->entry)) {
            seated[i - 1]->mark = seated[i]->mark = QStringLiteral("*") + letter;
            inRun = true;
        } else if (inRun) {
            letter = QChar(letter.unicode() + 1);
            inRun = false;
        }
    }
    // letter and inRun carry over from the seated entries, so a run that crosses into the reserves
    // keeps its letter.
    int before = seated.empty() ? -1 : seated.back()->entry;
    for (Seat& r : plan.reserves) {
        if (before >= 0 && ties(before, r.entry)) {
            r.mark = QStringLiteral("*") + letter;
            inRun = true;
        } else if (inRun) {
            letter = QChar(letter.unicode() + 1);
            inRun = false;
        }
        before = r.entry;
    }

    // A swim-off when reserve 1 ties the last swimmer seeded: the whole run
    // sharing the cut time.
    if (!seated.empty() && !plan.reserves.empty() && ties(seated.back()->entry, plan.reserves.front().entry)) {
        SwimOffGroup g;
        g.time = list[size_t(seated.back()->entry)].time;
        size_t first = seated.size() - 1;
        // Walks back over seated entries with the same time text: seated 15 and 16 and reserve 1,
        // all at 1:02.34, make a group of three.
        while (first > 0 && list[size_t(seated[first - 1]->entry)].time == g.time)
            --first;
        for (size_t i = first; i < seated.size(); ++i)
            g.members.push_back(seated[i]->entry);
        for (const Seat& r : plan.reserves) {
            if (list[size_t(r.entry)].time != g.time)
                break;
            g.members.push_back(r.entry);
        }
        plan.cut = g;
    }
    return plan;
}

std::vector<int> swimOffLanes(int count, const LaneFlags& usable)
{
    std::vector<int> lanes;
    // Lanes are always taken over ten lanes in the order 5, 6, 4, 7, 3, 8, 2, 9, 1, 10. Three
    // swimmers with lane 5 unusable get lanes 6, 4, 7.
    for (int lane : centreOutLanes(10)) {
        if (int(lanes.size()) >= count)
            break;
        if (usableLane(usable, lane))
            lanes.push_back(lane);
    }
    // The result is all or nothing: too few usable lanes give an empty list.
    if (int(lanes.size()) < count)
        lanes.clear();
    return lanes;
}

} // namespace Module3
