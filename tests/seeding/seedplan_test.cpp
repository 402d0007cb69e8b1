// The seeding plans on tables of cases: entrants numbered by rank (1 the
// fastest), a heat written as its lanes 1..b with "-" for an empty lane.
#include "seeding/seedplan.h"

#include "qstringprint.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <set>

using namespace Module3;

namespace {

// Entrant i stands for rank i. Its time is empty and its third field is zero, so the planners
// receive the ranks already in order.
std::vector<Entrant> ranks(int n)
{
    std::vector<Entrant> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({i, QString(), 0});
    return v;
}

// Shows one heat as lanes 1 to g.lanes with "-" where the number is 0, for example
// "-,-,10,8,9,-,-,-".
QString heatText(const HeatGrid& g, int heat)
{
    QStringList out;
    for (int lane = 1; lane <= g.lanes; ++lane) {
        const int n = g.at(heat, lane).number;
        out << (n ? QString::number(n) : QStringLiteral("-"));
    }
    return out.join(u',');
}

// Starts from every lane usable and clears the listed ones, with lane l at index l-1. For example,
// without({1}) clears index 0.
LaneFlags without(std::initializer_list<int> lanes)
{
    LaneFlags f = allLanes();
    for (int l : lanes)
        f[size_t(l - 1)] = false;
    return f;
}

} // namespace

// The order starts at lane b/2 for even b, or (b+1)/2 for odd b, then alternates one lane above
// and one below. For 8 lanes: 4,5,3,6,2,7,1,8. For 5 lanes: 3,4,2,5,1.
TEST(SeedPlan, CentreOutLaneOrderForEveryLaneCount)
{
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {4, {2, 3, 1, 4}},          {5, {3, 4, 2, 5, 1}},          {6, {3, 4, 2, 5, 1, 6}},
        {7, {4, 5, 3, 6, 2, 7, 1}}, {8, {4, 5, 3, 6, 2, 7, 1, 8}}, {9, {5, 6, 4, 7, 3, 8, 2, 9, 1}},
        {10, {5, 6, 4, 7, 3, 8, 2, 9, 1, 10}},
    };
    for (const auto& [b, order] : cases)
        EXPECT_EQ(centreOutLanes(b), order) << b;
}

// One row of the preliminary table: the entrant count, the lane count b, the options, the usable
// lanes, and the expected text of every heat.
struct PrelimCase {
    const char* name;
    int entrants;
    int lanes;
    PrelimOptions opt;
    LaneFlags usable;
    std::vector<QString> heats;   // heat 1 first
};

TEST(SeedPlan, PreliminaryMethodsPlaceEveryEntrantAsTheTablesShow)
{
    PrelimOptions simple;
    PrelimOptions reverse;
    reverse.iHan = 4;
    PrelimOptions freeLanes;
    freeLanes.iHan = 5, freeLanes.iHan2 = 2, freeLanes.iHan3 = 1;
    PrelimOptions average;
    average.iHan = 2;
    PrelimOptions even;
    even.bAve = true;
    PrelimOptions min8;
    min8.minimum = 8;
    PrelimOptions mixed;
    mixed.iHan = 3;
    PrelimOptions mixed10 = mixed;
    mixed10.minimum = 10;
    PrelimOptions freeLast;
    // The default options are simple seeding. Only the fields set here differ from that default.
    freeLast.iHan = 5, freeLast.iHan3 = 2;

    // In 単純 with 10 entrants and 8 lanes, ranks 1 to 7 fill the last heat centre-out and ranks 8
    // to 10 go to heat 1. 単純(逆順) gives the same heats in the opposite order. In 平均, odd ranks go
    // to the last heat and even ranks to heat 1, five in each.
    const std::vector<PrelimCase> cases = {
        {"単純", 10, 8, simple, allLanes(), {"-,-,10,8,9,-,-,-", "7,5,3,1,2,4,6,-"}},
        {"単純(逆順)", 10, 8, reverse, allLanes(), {"7,5,3,1,2,4,6,-", "-,-,10,8,9,-,-,-"}},
        {"自由設定 水路順 1組目", 10, 8, freeLanes, allLanes(), {"1,2,3,4,5,6,7,-", "8,9,10,-,-,-,-,-"}},
        {"自由設定 最終組 centre-out", 10, 8, freeLast, allLanes(), {"-,-,10,8,9,-,-,-", "7,5,3,1,2,4,6,-"}},
        {"平均", 10, 8, average, allLanes(), {"-,10,6,2,4,8,-,-", "-,9,5,1,3,7,-,-"}},
        {"単純 full heats", 16, 8, simple, allLanes(),
         {"15,13,11,9,10,12,14,16", "7,5,3,1,2,4,6,8"}},
        {"単純 数平均化", 17, 8, even, allLanes(),
         {"-,17,15,13,14,16,-,-", "-,11,9,7,8,10,12,-", "-,5,3,1,2,4,6,-"}},
        {"単純 minimum 8", 10, 8, min8, allLanes(), {"9,7,5,3,4,6,8,10", "-,-,-,1,2,-,-,-"}},
        {"単純 lane 1 unusable", 10, 8, simple, without({1}), {"-,-,10,8,9,-,-,-", "-,5,3,1,2,4,6,7"}},
        {"混合", 25, 8, mixed, allLanes(),
         {"-,-,25,23,24,-,-,-", "21,15,9,3,6,12,18,-", "20,14,8,2,5,11,17,-", "19,13,7,1,4,10,16,22"}},
        {"混合 4 lanes minimum 10", 17, 4, mixed10, allLanes(),
         {"-,17,-,-", "15,13,14,16", "9,3,6,12", "8,2,5,11", "7,1,4,10"}},
        {"three entrants", 3, 8, simple, allLanes(), {"-,-,3,1,2,-,-,-"}},
        {"6 lanes of a 10-lane table", 7, 6, simple, allLanes(), {"-,7,5,6,-,-", "-,3,1,2,4,-"}},
    };
    for (const PrelimCase& c : cases) {
        // The grid, its heat count and its placed count are all checked, so a plan that drops an
        // entrant fails even when the heats look right.
        const HeatGrid g = planPreliminary(ranks(c.entrants), c.lanes, c.usable, c.opt);
        ASSERT_EQ(g.status, PlanStatus::Seeded) << c.name;
        ASSERT_EQ(g.heats, int(c.heats.size())) << c.name;
        EXPECT_EQ(g.placed, c.entrants) << c.name;
        for (int h = 1; h <= g.heats; ++h)
            EXPECT_EQ(heatText(g, h), c.heats[size_t(h - 1)]) << c.name << " heat " << h;
    }
}

TEST(SeedPlan, PreliminaryRefusalsAndTheNinetyNineHeatLimit)
{
    PrelimOptions simple;
    PrelimOptions mixed;
    mixed.iHan = 3;

    // Here 混合 refuses 24 entrants and reports the 25 it needs.
    HeatGrid g = planPreliminary(ranks(24), 8, allLanes(), mixed);
    EXPECT_EQ(g.status, PlanStatus::MixedTooFew);
    EXPECT_EQ(g.needed, 25);

    // With 8 lanes, 99 heats hold 792 entrants, so 793 is the first count refused.
    EXPECT_EQ(planPreliminary(ranks(793), 8, allLanes(), simple).status, PlanStatus::TooManyHeats);
    g = planPreliminary(ranks(792), 8, allLanes(), simple);
    ASSERT_EQ(g.status, PlanStatus::Seeded);
    EXPECT_EQ(g.heats, 99);
    EXPECT_EQ(g.placed, 792);

    EXPECT_EQ(planPreliminary(ranks(0), 8, allLanes(), simple).status, PlanStatus::NoEntrant);
    // Lanes above b never count, whatever their flag.
    LaneFlags onlyHigh{};
    // A default LaneFlags has every flag false. Indexes 8 and 9 are lanes 9 and 10, which lie
    // above b = 8.
    onlyHigh[8] = onlyHigh[9] = true;
    EXPECT_EQ(planPreliminary(ranks(5), 8, onlyHigh, simple).status, PlanStatus::NoLane);

    // An unknown method places nobody but still gives the heats.
    PrelimOptions unknown;
    unknown.iHan = 9;
    // Ten entrants over 8 lanes still give 2 heats.
    g = planPreliminary(ranks(10), 8, allLanes(), unknown);
    EXPECT_EQ(g.heats, 2);
    EXPECT_EQ(g.placed, 0);
}

// The third Entrant field reorders only when the third argument is true. Entrant 10 is fastest at
// 57.99 but moves to the end once that argument is set.
TEST(SeedPlan, EntrantsAreOrderedByHundredthsWithNoTimeLast)
{
    // Text order would put "1:00.00" before "   59.00" and an unpadded
    // "58.00" before both; blank, Null, 99:99.99 and unreadable times
    // are no time and come last by number.
    std::vector<Entrant> v = {
        {1, QStringLiteral(" 1:00.00"), 0}, {2, QStringLiteral("   59.00"), 0}, {3, QStringLiteral("58.00"), 0},
        {4, QString(), 0},                   {5, QStringLiteral("99:99.99"), 0}, {6, QStringLiteral("        "), 0},
        {7, QStringLiteral("#  58.50"), 0},  {8, QStringLiteral("   59.00"), 0}, {9, QStringLiteral("abc"), 0},
        {10, QStringLiteral("   57.99"), 2},
    };
    std::vector<Entrant> byTime = v;
    orderEntrants(byTime, false, false);
    QStringList got;
    for (const Entrant& e : byTime)
        got << QString::number(e.number);
    // Entrant 7's leading "#" still reads as 58.50, which places it between 58.00 and 59.00.
    // Entrants 2 and 8 tie at 59.00 and keep number order. Entrants 4, 5, 6 and 9 have no time and
    // follow by number.
    EXPECT_EQ(got.join(u','), QStringLiteral("10,3,7,2,8,1,4,5,6,9"));

    std::vector<Entrant> classFirst = v;
    orderEntrants(classFirst, false, true);
    EXPECT_EQ(classFirst.back().number, 10);
    EXPECT_EQ(classFirst.front().number, 3);

    std::vector<Entrant> byNumber = v;
    // Reversing first means that only the sort by number can bring 1 to the front.
    std::reverse(byNumber.begin(), byNumber.end());
    orderEntrants(byNumber, true, false);
    EXPECT_EQ(byNumber.front().number, 1);
    EXPECT_EQ(byNumber.back().number, 10);
}

TEST(SeedPlan, EntryTimesWithAMarkInTheEighthCharacterReadAsHundredths)
{
    const struct {
        const char* text;
        int32_t key;
    } cases[] = {
        {"   58.1-", 5810}, {"   58.1&", 5810}, {"   58.1+", 5810}, {"   58.1#", 5810},
        {" 1:02.3&", 6230}, {"   58.1 ", 5810}, {"58.12", 5812},    {"99:99.99", kNoTime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryTimeKey(QString::fromLatin1(c.text)), c.key) << c.text;
}

// ---------------------------------------------------------------- finals

namespace {

// Entrant i swims (50 + i).00, right-aligned in five characters, so entrant 1 is "   51.00". Times
// rise with the number unless the map overrides them, and the set marks entrants as ticked.
std::vector<Ranked> results(int n, std::map<int, QString> times = {}, std::set<int> ticked = {})
{
    std::vector<Ranked> v;
    for (int i = 1; i <= n; ++i) {
        Ranked r;
        r.number = i;
        r.time = times.count(i) ? times[i] : QStringLiteral("%1.00").arg(50 + i, 5);
        r.ticked = ticked.count(i) > 0;
        v.push_back(r);
    }
    return v;
}

// Shows lanes or reserves as numbers with their tie mark, for example "8*a". A negative entry
// index shows as "-".
QString seats(const std::vector<Ranked>& list, const std::vector<Seat>& lanes)
{
    QStringList out;
    for (const Seat& s : lanes)
        out << (s.entry < 0 ? QStringLiteral("-") : QString::number(list[size_t(s.entry)].number) + s.mark);
    return out.join(u',');
}

// Shows a swim-off group as its entrants' numbers in member order, or as "none" when there is no
// group.
QString members(const std::vector<Ranked>& list, const std::optional<SwimOffGroup>& g)
{
    if (!g)
        return QStringLiteral("none");
    QStringList out;
    for (int i : g->members)
        out << QString::number(list[size_t(i)].number);
    return out.join(u',');
}

const QString kFinal = QStringLiteral("決勝");
const QString kB = QStringLiteral("Ｂ決勝");
// This time falls between entrant 9's default of 59.00 and entrant 10's default of 60.00, so tying
// any entrants up to 9 at it keeps their rank order.
const QString kTie = QStringLiteral("   59.99");

} // namespace

TEST(SeedPlan, FinalPlacementReservesAndBFinal)
{
    struct Case {
        const char* name;
        std::vector<Ranked> list;
        LaneFlags usable;
        QString bRound;
        int heats;
        QString final, bFinal, reserves;
        bool reservesToB;
    };
    const std::vector<Case> cases = {
        {"12, no B", results(12), allLanes(), QString(), 1, "7,5,3,1,2,4,6,8", "-,-,-,-,-,-,-,-", "9,10", false},
        {"12, with B", results(12), allLanes(), kB, 2, "7,5,3,1,2,4,6,8", "-,-,11,9,10,12,-,-", "", true},
        {"20, with B", results(20), allLanes(), kB, 2, "7,5,3,1,2,4,6,8", "15,13,11,9,10,12,14,16", "17,18,19",
         true},
        {"6, with B chosen", results(6), allLanes(), kB, 1, "-,5,3,1,2,4,6,-", "-,-,-,-,-,-,-,-", "", false},
        {"lane 4 unusable, with B", results(16), without({4}), kB, 2, "6,4,2,-,1,3,5,7", "13,11,9,-,8,10,12,14",
         "15,16", true},
        {"first entry ticked", results(4, {}, {1}), allLanes(), QString(), 1, "-,-,4,2,3,-,-,-", "-,-,-,-,-,-,-,-",
         "", false},
        {"every entry ticked", results(3, {}, {1, 2, 3}), allLanes(), QString(), 1, "-,-,-,-,-,-,-,-",
         "-,-,-,-,-,-,-,-", "", false},
    };
    for (const Case& c : cases) {
        const FinalPlan p = planFinal(c.list, 8, c.usable, kFinal, c.bRound);
        ASSERT_EQ(p.status, PlanStatus::Seeded) << c.name;
        EXPECT_EQ(p.heats, c.heats) << c.name;
        EXPECT_EQ(seats(c.list, p.heat[0]), c.final) << c.name;
        EXPECT_EQ(seats(c.list, p.heat[1]), c.bFinal) << c.name;
        EXPECT_EQ(seats(c.list, p.reserves), c.reserves) << c.name;
        EXPECT_EQ(p.reservesToB, c.reservesToB) << c.name;
        EXPECT_FALSE(p.heatCut || p.reserveCut) << c.name;
    }
    // A plan with every lane unusable is refused instead of coming back empty.
    EXPECT_EQ(planFinal(results(5), 8, without({1, 2, 3, 4, 5, 6, 7, 8}), kFinal, QString()).status,
              PlanStatus::NoLane);
}

TEST(SeedPlan, FinalTieMarksAndSwimOffsAtTheCuts)
{
    struct Case {
        const char* name;
        std::vector<Ranked> list;
        QString bRound;
        QString final, bFinal, reserves;
        QString heatCut, reserveCut;
    };
    const std::vector<Case> cases = {
        {"8 and 9 tie, with B", results(12, {{8, kTie}, {9, kTie}}), kB, "7,5,3,1,2,4,6,8*a", "-,-,11,9*a,10,12,-,-",
         "", "8,9", "none"},
        {"8 and 9 tie, no B", results(12, {{8, kTie}, {9, kTie}}), QString(), "7,5,3,1,2,4,6,8*a",
         "-,-,-,-,-,-,-,-", "9*a,10", "none", "8,9"},
        {"7, 8, 9 tie, no B", results(12, {{7, kTie}, {8, kTie}, {9, kTie}}), QString(), "7*a,5,3,1,2,4,6,8*a",
         "-,-,-,-,-,-,-,-", "9*a,10", "none", "7,8,9"},
        {"9 and 10 tie past the cut", results(12, {{9, kTie}, {10, kTie}}), QString(), "7,5,3,1,2,4,6,8",
         "-,-,-,-,-,-,-,-", "9*a,10*a,11", "none", "none"},
        {"two runs get two letters", results(12, {{2, QStringLiteral("   52.50")}, {3, QStringLiteral("   52.50")},
                                                  {8, kTie}, {9, kTie}}),
         QString(), "7,5,3*a,1,2*a,4,6,8*b", "-,-,-,-,-,-,-,-", "9*b,10", "none", "8,9"},
    };
    for (const Case& c : cases) {
        const FinalPlan p = planFinal(c.list, 8, allLanes(), kFinal, c.bRound);
        EXPECT_EQ(seats(c.list, p.heat[0]), c.final) << c.name;
        EXPECT_EQ(seats(c.list, p.heat[1]), c.bFinal) << c.name;
        EXPECT_EQ(seats(c.list, p.reserves), c.reserves) << c.name;
        EXPECT_EQ(members(c.list, p.heatCut), c.heatCut) << c.name;
        EXPECT_EQ(members(c.list, p.reserveCut), c.reserveCut) << c.name;
    }
    // A group over both cuts gives both questions, the second with the whole group.
    std::vector<Ranked> wide = results(20);
    // Entrants 8 to 17 tie. The final and the B final together end at rank 16, so the heat cut
    // stops there, and the reserve cut takes the whole group through 17.
    for (int i = 8; i <= 17; ++i)
        wide[size_t(i - 1)].time = kTie;
    const FinalPlan p = planFinal(wide, 8, allLanes(), kFinal, kB);
    EXPECT_EQ(members(wide, p.heatCut), QStringLiteral("8,9,10,11,12,13,14,15,16"));
    EXPECT_EQ(members(wide, p.reserveCut), QStringLiteral("8,9,10,11,12,13,14,15,16,17"));
}

TEST(SeedPlan, SemiFinalPairsShareLanesAndOneHeatSeedsEveryone)
{
    struct Case {
        const char* name;
        std::vector<Ranked> list;
        int lanes;
        LaneFlags seedLanes;
        std::vector<QString> heats;   // heat 1 first
        QString reserves;
        QString cut;
    };
    // With 16 candidates, odd ranks go to the last heat and even ranks to heat 1, each heat
    // centre-out. Ranks 17 to 19 are the reserves.
    const std::vector<Case> cases = {
        {"16 candidates", results(19), 8, allLanes(), {"14,10,6,2,4,8,12,16", "13,9,5,1,3,7,11,15"}, "17,18,19",
         "none"},
        {"10 candidates", results(10), 8, allLanes(), {"-,10,6,2,4,8,-,-", "-,9,5,1,3,7,-,-"}, "", "none"},
        {"ticked between 2 and 3", results(5, {}, {3}), 8, allLanes(), {"-,-,4,1,2,5,-,-"}, "", "none"},
        {"one heat, every candidate", results(6), 8, allLanes(), {"-,5,3,1,2,4,6,-"}, "", "none"},
        {"lanes 1 and 10 not for seeding", results(16), 10, without({1, 10}),
         {"-,14,10,6,2,4,8,12,16,-", "-,13,9,5,1,3,7,11,15,-"}, "", "none"},
        {"lane 4 not for seeding", results(7), 8, without({4}), {"6,4,2,-,1,3,5,7"}, "", "none"},
        {"every entry ticked", results(2, {}, {1, 2}), 8, allLanes(), {"-,-,-,-,-,-,-,-"}, "", "none"},
        {"16 and 17 tie", results(19, {{16, kTie}, {17, kTie}}), 8, allLanes(),
         {"14,10,6,2,4,8,12,16", "13,9,5,1,3,7,11,15"}, "17*a,18,19", "16,17"},
        {"15, 16, 17 tie", results(19, {{15, kTie}, {16, kTie}, {17, kTie}}), 8, allLanes(),
         {"14,10,6,2,4,8,12,16*a", "13,9,5,1,3,7,11,15*a"}, "17*a,18,19", "15,16,17"},
        {"reserves 2 and 3 tie", results(19, {{18, kTie}, {19, kTie}}), 8, allLanes(),
         {"14,10,6,2,4,8,12,16", "13,9,5,1,3,7,11,15"}, "17,18,19*a", "none"},
    };
    for (const Case& c : cases) {
        const SemiPlan p = planSemiFinal(c.list, c.lanes, c.seedLanes);
        ASSERT_EQ(p.status, PlanStatus::Seeded) << c.name;
        ASSERT_EQ(p.heats, int(c.heats.size())) << c.name;
        for (int h = 1; h <= p.heats; ++h)
            EXPECT_EQ(seats(c.list, p.heat[size_t(h - 1)]), c.heats[size_t(h - 1)]) << c.name << " heat " << h;
        EXPECT_EQ(seats(c.list, p.reserves), c.reserves) << c.name;
        EXPECT_EQ(members(c.list, p.cut), c.cut) << c.name;
    }
    // As with the final, no usable lane refuses the semi-final plan.
    EXPECT_EQ(planSemiFinal(results(4), 8, without({1, 2, 3, 4, 5, 6, 7, 8})).status, PlanStatus::NoLane);
}

TEST(SeedPlan, SwimOffLanesFromTheCentreOfTenAndRefusalBeyondTheUsableLanes)
{
    // Lanes are counted from the centre of ten whatever the usable set, so two swimmers take lanes
    // 5 and 6. A lane that is off is passed over: without lane 5, three swimmers take 6, 4 and 7.
    EXPECT_EQ(swimOffLanes(2, allLanes()), (std::vector<int>{5, 6}));
    EXPECT_EQ(swimOffLanes(3, without({5})), (std::vector<int>{6, 4, 7}));
    EXPECT_EQ(swimOffLanes(4, without({5, 6, 7, 8, 9, 10})), (std::vector<int>{4, 3, 2, 1}));
    // Five tied swimmers for four usable lanes: no lane list, so nobody is dropped silently.
    EXPECT_TRUE(swimOffLanes(5, without({5, 6, 7, 8, 9, 10})).empty());
}
