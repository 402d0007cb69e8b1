/*
 * Implements the seeding checks over the programme list's selection and the refresh that other
 * windows trigger after changing heats. Each check shows a warning box and returns false when the
 * selection does not fit.
 */
#include "core/app/programmelist.h"

#include "core/app/forms.h"

#include "platform/ui/msgbox.h"

#include <QStringList>
#include <QWidget>

namespace {

QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

bool funCheckHeatSeeding(const IProgrammeList* list)
{
    const QList<ProgrammeRow> picked = list ? list->selectedProgrammes() : QList<ProgrammeRow>();
    int foreign = 0;
    for (const ProgrammeRow& row : picked) {
        // Only trailing blanks are cut, so a round with leading blanks counts as foreign.
        const QString round = trimRight(row.round);
        if (round != QStringLiteral("予選") && round != QStringLiteral("タイム決勝"))
            ++foreign;
    }
    if (picked.isEmpty()) {
        ui::MsgBox(QStringLiteral("班組するﾌﾟﾛｸﾞﾗﾑを選択してください。"), ui::vbOKOnly, QStringLiteral("Warning"));
        return false;
    }
    if (foreign > 0) {
        ui::MsgBox(QStringLiteral("「予選」と「タイム決勝」のみ選択することが出来ます。"), ui::vbOKOnly,
                   QStringLiteral("Warning"));
        return false;
    }
    return true;
}

bool funCheckFinalSeeding(const IProgrammeList* list)
{
    // A null list fails the same way as a selection of zero rows or of several rows.
    if (!list || list->selectedProgrammes().size() != 1) {
        ui::MsgBox(QStringLiteral("決勝班組するﾌﾟﾛｸﾞﾗﾑを１つ選択してください。"), ui::vbOKOnly,
                   QStringLiteral("Warning"));
        return false;
    }
    const std::optional<ProgrammeRow> cur = list->currentProgramme();
    // Here both ends are trimmed. A missing current row gives an empty round, which matches no
    // entry in the finals list.
    const QString round = cur ? cur->round.trimmed() : QString();
    static const QStringList finals = {QStringLiteral("予選"), QStringLiteral("準決勝"), QStringLiteral("決勝"),
                                       QStringLiteral("Ａ決勝"), QStringLiteral("Ｂ決勝")};
    if (!finals.contains(round)) {
        ui::MsgBox(QStringLiteral("選択された予決は決勝班組することは出来ません。"), ui::vbOKOnly,
                   QStringLiteral("Warning"));
        return false;
    }
    return true;
}

void programmeStatesChanged()
{
    // Does nothing when no programme list window is open.
    if (IProgrammeList* list = forms::findOffer<IProgrammeList>())
        list->refreshStates();
}
